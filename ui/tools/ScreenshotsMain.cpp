// quenthal-screenshots FOLDER: starts the program as the user does, then for each of the four styles
// shows every page (by clicking its tab) and saves what the screen shows of the window as
// FOLDER/<style>-<page>.png. Run it under a display (tools/screenshots uses Xvfb).

#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "ui/Program.h"
#include "ui/Styles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include <cstdio>

namespace {

void Settle(int ms) {
    for (int i = 0; i < ms / 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quenthal-screenshots FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Settings of the pictures' own, in a program folder below the home folder the script gives:
    // the WAV File Writer and no safety notice, so no box covers the window.
    const QString home = QDir::homePath();
    QDir().mkpath(home + "/bin");
    if (FILE* ini = std::fopen(qPrintable(home + "/bin/Qth.ini"), "wx")) {
        std::fputs("[Audio]\nDriver Name=WAV File Writer\nSR=48000\n[System]\nSW=0\n", ini);
        std::fclose(ini);
    }
    // The German texts beside that program folder, as an install has them, for a run with LANG=de*.
    QFile::copy(QCoreApplication::applicationDirPath() + "/../share/quenthal/Qth_DE.txt", home + "/bin/Qth_DE.txt");
    quenthal::SetFolders(quenthal::TFolderRoots{home.toStdString(), home.toStdString() + "/.config",
                                                home.toStdString() + "/bin"});
    quenthal::ui::TProgram program;
    // Any box that still comes up is printed and answered with its default: a picture run never waits
    // for a user.
    quenthal::TConsoleDialogs answerEveryBox;
    quenthal::SetDialogs(&answerEveryBox);
    program.Start(true);
    Settle(800);
    auto& view = program.View();
    auto& form = program.Window().Controls().Form;
    auto* pages = static_cast<QTabWidget*>(view.WidgetOf("RzPageControl1"));
    int saved = 0;
    for (const std::string& style : quenthal::ui::StyleNames()) {
        // The style as the window's SetStyle sets it: through the form's model.
        form.SetStyleName(style);
        Settle(200);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);  // the user's tab click
            Settle(250);
            const QString name = QString("%1/%2-%3.png")
                                     .arg(folder, QString::fromStdString(style).toLower(),
                                          pages->tabText(page).toLower().replace(' ', '_'));
            QPixmap shot = view.screen()->grabWindow(view.winId());
            if (shot.isNull() || shot.width() < 10) shot = view.grab();
            if (shot.save(name)) ++saved;
            std::printf("%s\n", qPrintable(name));
        }
    }
    program.Finish();
    quenthal::SetDialogs(nullptr);
    return saved == static_cast<int>(quenthal::ui::StyleNames().size()) * pages->count() ? 0 : 1;
}
