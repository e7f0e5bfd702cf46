#pragma once
// An up/down button pair beside a value display: two small arrow buttons stacked, reporting which
// one was clicked. The step itself is the window's business.

#include <QWidget>

#include <functional>

class QToolButton;

namespace quenthal::ui {

class TSpinButtons : public QWidget {
public:
    explicit TSpinButtons(QWidget* parent = nullptr);
    std::function<void()> OnUpRightClick, OnDownLeftClick;
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

private:
    QToolButton* FUp;
    QToolButton* FDown;
};

}  // namespace quenthal::ui
