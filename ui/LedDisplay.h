#pragma once
// The LED-style value display: seven-segment digits on a dark glass, lit in the colour it is given
// (white, lime green while in edit). A click is reported; the display holds nothing but what the view
// puts into it.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace quenthal::ui {

class TLedDisplay : public QWidget {
public:
    // cells: digit places drawn (text is right-aligned in them); unit: a small caption at the right.
    explicit TLedDisplay(int cells, QString unit = {}, QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return FText; }
    void SetSegmentColour(QColor colour);
    QColor SegmentColour() const { return FColour; }
    std::function<void()> OnClick;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int FCells;
    QString FUnit;
    QString FText;
    QColor FColour{Qt::white};
};

// The seven segments a..g (bit 0 = a, top, clockwise, g middle) of a character; 0 for a blank.
uint8_t SevenSegmentsOf(QChar character);

}  // namespace quenthal::ui
