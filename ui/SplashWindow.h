#pragma once
// The start-up window: our picture over a thin status line ("Please wait..."), no frame, black,
// 440 x 316, centred. It is drawn in the system's own look whatever style is active.

#include <QWidget>

class QLabel;

namespace quenthal::ui {

class TSplashWindow : public QWidget {
public:
    TSplashWindow();
    void SetInfo(const QString& text);
    // Shows the window and paints it at once, before the event loop runs.
    void ShowNow();

private:
    QLabel* FInfo;
};

}  // namespace quenthal::ui
