#pragma once
// The output lists of the sine and square pages: a report list drawn row by row from its model, with
// the marker image in the cell the model marks. Presses and double clicks go to the model with the
// point in the list's own pixels; the geometry it is drawn with is reported to the model, so its hit
// test answers for what the user sees.

#include "app/Controls.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace quenthal::ui {

using TUserEventRunner = std::function<void(const std::function<void()>&)>;

class TOutputListCanvas : public QWidget {
public:
    TOutputListCanvas(TListViewModel& model, TUserEventRunner run, QWidget* parent);
    void Mirror();
    int HeaderHeight() const;
    int RowHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TListViewModel& FModel;
    TUserEventRunner FRun;
};

class TOutputList : public QScrollArea {
public:
    TOutputList(TListViewModel& model, TUserEventRunner run, QWidget* parent = nullptr);
    void Mirror();
    TOutputListCanvas* Canvas() const { return FCanvas; }

private:
    TListViewModel& FModel;
    TOutputListCanvas* FCanvas;
};

}  // namespace quenthal::ui
