/*
 * Builds two stacked arrow buttons that auto-repeat and take no focus, and forwards each click to
 * the matching callback. The up button calls OnUpRightClick and the down button calls
 * OnDownLeftClick. An unset callback makes the click do nothing. With auto-repeat, a held button
 * emits clicked again and again, so a held arrow keeps stepping through the same callback.
 */
#include "ui/SpinButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quenthal::ui {

TSpinButtons::TSpinButtons(QWidget* parent) : QWidget(parent), FUp(new QToolButton(this)), FDown(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QToolButton* button : {FUp, FDown}) {
        button->setArrowType(button == FUp ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(18, 14);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(button == FUp ? "SpinUp" : "SpinDown");
        layout->addWidget(button);
    }
    QObject::connect(FUp, &QToolButton::clicked, this, [this] { if (OnUpRightClick) OnUpRightClick(); });
    QObject::connect(FDown, &QToolButton::clicked, this, [this] { if (OnDownLeftClick) OnDownLeftClick(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace quenthal::ui
