/*
 * Builds a frameless, always-on-top window, centred on the primary screen, that holds the splash
 * picture above a one-line status label. ShowNow shows and paints it at once, so it appears before
 * the event loop starts.
 */
#include "ui/SplashWindow.h"

#include "ui/Artwork.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace quenthal::ui {

TSplashWindow::TSplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FInfo(new QLabel(this)) {
    setObjectName("TSplashScreenForm");
    setFixedSize(440, 316);
    // The system's own look: plain widgets, not the application's style sheet.
    setStyleSheet("QWidget#TSplashScreenForm { background: black; }"
                  "QLabel#lbInfo { background: #d4d0c8; color: #6b6b6b; font-size: 9pt; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* picture = new QLabel(this);
    // The picture is scaled to fit 440 x 297 with its aspect kept; with the 19-pixel label below,
    // that fills the fixed height of 316.
    picture->setPixmap(SplashPicture().scaled(440, 297, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet("background: black;");
    layout->addWidget(picture, 1);
    FInfo->setObjectName("lbInfo");
    FInfo->setFixedHeight(19);
    FInfo->setAlignment(Qt::AlignCenter);
    layout->addWidget(FInfo);
    // Without a primary screen the window keeps its default position.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TSplashWindow::SetInfo(const QString& text) { FInfo->setText(text); }

void TSplashWindow::ShowNow() {
    show();
    raise();
    // The window is painted at once rather than on a later update, so the picture shows even
    // though the event loop is not running yet.
    repaint();
    // User input is left queued, so no clicks are handled while start-up is still building the
    // window.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace quenthal::ui
