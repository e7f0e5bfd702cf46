/*
 * Implements the platform interfaces with Qt. TQtDialogs turns the program's message, input and
 * file dialog descriptions into QMessageBox, QInputDialog and QFileDialog and maps the answer
 * back. TQtEventPump runs pending events, and optionally a timed nested loop, between the handler
 * timing marks. TQtGuiQueue takes closures in two ways. Post queues a call on the application
 * object. Wake bumps an eventfd whose socket notifier then runs RunSources on the GUI thread. Both
 * paths run their work through RunUserEvent.
 */
#include "ui/QtPlatform.h"

#include "ui/HandlerTimes.h"

#include "app/ViewContract.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <map>

namespace quenthal::ui {

namespace {

// Plain gets no icon.
QMessageBox::Icon IconOf(TDialogKind kind) {
    switch (kind) {
        case TDialogKind::Information: return QMessageBox::Information;
        case TDialogKind::Warning: return QMessageBox::Warning;
        case TDialogKind::Error: return QMessageBox::Critical;
        case TDialogKind::Confirmation: return QMessageBox::Question;
        case TDialogKind::Plain: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton QtButtonOf(TDialogButton button) {
    switch (button) {
        case TDialogButton::Ok: return QMessageBox::Ok;
        case TDialogButton::Cancel: return QMessageBox::Cancel;
        case TDialogButton::Abort: return QMessageBox::Abort;
        case TDialogButton::Retry: return QMessageBox::Retry;
        case TDialogButton::Ignore: return QMessageBox::Ignore;
        case TDialogButton::Yes: return QMessageBox::Yes;
        case TDialogButton::No: return QMessageBox::No;
        case TDialogButton::None: break;
    }
    return QMessageBox::NoButton;
}

// An empty caption is replaced by the program title.
QString Caption(const std::string& caption) {
    return QString::fromStdString(caption.empty() ? std::string(kApplicationTitle) : caption);
}

QWidget* ActiveWindow() { return QApplication::activeWindow(); }

}  // namespace

TDialogButton TQtDialogs::ShowMessage(const TMessageBox& box) {
    QMessageBox message(IconOf(box.Kind), Caption(box.stCaption), QString::fromStdString(box.stText),
                        QMessageBox::NoButton, ActiveWindow());
    if (box.boTaskModal) message.setWindowModality(Qt::ApplicationModal);
    std::map<QAbstractButton*, TDialogButton> answers;
    // A box that asks for no buttons gets a single OK.
    const std::vector<TDialogButton> buttons = box.Buttons.empty() ? std::vector{TDialogButton::Ok} : box.Buttons;
    bool hasCancel = false;
    for (TDialogButton button : buttons) {
        const auto qtButton = QtButtonOf(button);
        // None, or any value without a Qt button, is skipped, so it can never be an answer.
        if (qtButton == QMessageBox::NoButton) continue;
        answers[message.addButton(qtButton)] = button;
        hasCancel = hasCancel || button == TDialogButton::Cancel;
    }
    // The first requested button is the default; {Yes, No, Cancel} makes Yes the default.
    if (!answers.empty()) message.setDefaultButton(QtButtonOf(buttons.front()));
    message.exec();
    const auto answer = answers.find(message.clickedButton());
    if (answer != answers.end()) return answer->second;
    // Closed by the window's close button or Escape.
    return hasCancel ? TDialogButton::Cancel : buttons.front();
}

std::optional<std::string> TQtDialogs::InputBox(const TInputBox& box) {
    bool ok = false;
    const QString text = QInputDialog::getText(ActiveWindow(), Caption(box.stCaption),
                                               QString::fromStdString(box.stPrompt), QLineEdit::Normal,
                                               QString::fromStdString(box.stDefault), &ok);
    // Cancel gives nullopt, which is distinct from an accepted empty string.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

// For "A (*.a)|*.a|B (*.b)|*.b" the parts alternate between description and pattern. Only the
// descriptions "A (*.a)" and "B (*.b)" are kept, and they are joined by ";;" into "A (*.a);;B
// (*.b)". Empty descriptions are dropped, and an empty filter gives an empty string. The loop ends
// after the part that has no bar after it.
std::string QtFileFilter(const std::string& filter) {
    // Pairs of "description|pattern": keep the descriptions, which carry the patterns in brackets.
    std::string result;
    size_t start = 0;
    bool description = true;
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        const std::string part = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (description && !part.empty()) result += (result.empty() ? "" : ";;") + part;
        description = !description;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return result;
}

namespace {

std::optional<std::string> RunFileDialog(const TFileDialog& dialog, QFileDialog::AcceptMode mode) {
    QFileDialog files(ActiveWindow(), QString::fromStdString(dialog.stTitle), QString::fromStdString(dialog.stFolder),
                      QString::fromStdString(QtFileFilter(dialog.stFilter)));
    files.setAcceptMode(mode);
    // Open accepts only an existing file; save accepts any name.
    files.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    std::string suffix = dialog.stDefaultExt;
    // A leading dot is dropped, so ".qth" and "qth" both give the suffix qth.
    if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    if (!suffix.empty()) files.setDefaultSuffix(QString::fromStdString(suffix));
    if (!dialog.stFileName.empty()) files.selectFile(QString::fromStdString(dialog.stFileName));
    // A rejected dialog or an empty selection gives nullopt; otherwise the first selected path is
    // returned.
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return std::nullopt;
    return files.selectedFiles().front().toStdString();
}

}  // namespace

std::optional<std::string> TQtDialogs::OpenFile(const TFileDialog& dialog) {
    return RunFileDialog(dialog, QFileDialog::AcceptOpen);
}

std::optional<std::string> TQtDialogs::SaveFile(const TFileDialog& dialog) {
    return RunFileDialog(dialog, QFileDialog::AcceptSave);
}

void TQtDialogs::Beep() { QApplication::beep(); }

void TQtEventPump::ProcessMessages(int maxWaitMs) {
    // BeginPump and EndPump bracket the whole pump, so THandlerTimes can tell time spent waiting
    // here from time a handler blocks.
    THandlerTimes& times = THandlerTimes::Instance();
    times.BeginPump();
    // Pending events always run, even when maxWaitMs is zero or negative; only a positive wait
    // starts the nested loop.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (maxWaitMs > 0) {
        // A short nested loop: it runs every event that arrives meanwhile and returns on its timer.
        QEventLoop loop;
        QTimer::singleShot(maxWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    times.EndPump();
}

// With EFD_NONBLOCK, Wake and RunWakes return at once instead of blocking. If eventfd fails,
// FWakeFd is negative, no notifier is made and Wake does nothing.
TQtGuiQueue::TQtGuiQueue() : FWakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (FWakeFd < 0) return;
    FNotifier = std::make_unique<QSocketNotifier>(FWakeFd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { RunWakes(); });
}

TQtGuiQueue::~TQtGuiQueue() {
    // The notifier is destroyed before the descriptor is closed, so it never watches a closed
    // descriptor.
    FNotifier.reset();
    if (FWakeFd >= 0) close(FWakeFd);
}

void TQtGuiQueue::Wake() noexcept {
    if (FWakeFd < 0) return;
    const uint64_t one = 1;
    // A full counter already means a wake-up is pending; nothing is lost by a refused write.
    [[maybe_unused]] const ssize_t written = write(FWakeFd, &one, sizeof one);
}

void TQtGuiQueue::RunWakes() {
    uint64_t count = 0;
    // Reading returns the counter and resets it to zero. Several Wake calls before the notifier
    // fires therefore lead to a single RunSources pass, and the descriptor stops reporting
    // readable.
    [[maybe_unused]] const ssize_t read = ::read(FWakeFd, &count, sizeof count);
    RunUserEvent([this] { RunSources(); });
}

void TQtGuiQueue::Post(std::function<void()> closure) {
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object the closure is dropped and never run.
    if (!application) return;
    // A closure that throws meets the default error display instead of ending the event loop.
    QMetaObject::invokeMethod(application, [closure = std::move(closure)] { RunUserEvent(closure); },
                              Qt::QueuedConnection);
}

}  // namespace quenthal::ui
