/*
 * Turns a text into seven-segment cells and paints them right-aligned in a fixed number of digit
 * places, with an optional unit caption at the right. SevenSegmentsOf gives each character's lit
 * segments, CellsOf folds decimal points into the cell before them, and Segment gives one
 * segment's polygon inside a cell box; paintEvent combines the three on every repaint. The setters
 * repaint only when the value really changes.
 */
#include "ui/LedDisplay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace quenthal::ui {

namespace {

// With a 5-pixel margin each side, these fix the widget size: sizeHint is cells × 15 + 10 wide,
// plus 22 when a unit is shown, and 30 high.
constexpr int kCellWidth = 15;
constexpr int kHeight = 30;
constexpr int kUnitWidth = 22;

struct TCell {
    uint8_t Segments = 0;
    bool Dot = false;
};

// Characters to cells: a decimal point or comma joins the cell before it.
std::vector<TCell> CellsOf(const QString& text) {
    std::vector<TCell> cells;
    for (QChar c : text) {
        // A point joins the previous cell only if that cell has no dot yet. So "1.5" gives two
        // cells, the first with its dot, while a leading point, or the second point of "..",
        // becomes a cell of its own with only the dot lit.
        if ((c == '.' || c == ',') && !cells.empty() && !cells.back().Dot) {
            cells.back().Dot = true;
            continue;
        }
        TCell cell;
        cell.Segments = SevenSegmentsOf(c);
        cell.Dot = (c == '.' || c == ',');
        cells.push_back(cell);
    }
    return cells;
}

// One segment as a slanted hexagon; digits lean a little as on a real display.
QPolygonF Segment(int index, const QRectF& box) {
    // t is the segment thickness, a fifth of the cell width; each hexagon tapers to a point at
    // both ends.
    const double w = box.width(), h = box.height(), t = w * 0.2, half = t / 2;
    const double x0 = box.left(), y0 = box.top(), ym = y0 + h / 2, y1 = y0 + h;
    auto horizontal = [&](double y) {
        return QPolygonF({QPointF(x0 + half, y), QPointF(x0 + half + half, y - half), QPointF(x0 + w - t, y - half),
                          QPointF(x0 + w - half, y), QPointF(x0 + w - t, y + half), QPointF(x0 + t, y + half)});
    };
    auto vertical = [&](double x, double ya, double yb) {
        return QPolygonF({QPointF(x, ya + half), QPointF(x + half, ya + t), QPointF(x + half, yb - t),
                          QPointF(x, yb - half), QPointF(x - half, yb - t), QPointF(x - half, ya + t)});
    };
    // The index follows SevenSegmentsOf's bits: 0 is the top, 1 the upper right, 2 the lower
    // right, 3 the bottom, 4 the lower left, 5 the upper left, and anything else the middle bar.
    switch (index) {
        case 0: return horizontal(y0 + half);
        case 1: return vertical(x0 + w - half, y0, ym);
        case 2: return vertical(x0 + w - half, ym, y1);
        case 3: return horizontal(y1 - half);
        case 4: return vertical(x0 + half, ym, y1);
        case 5: return vertical(x0 + half, y0, ym);
        default: return horizontal(ym);
    }
}

}  // namespace

uint8_t SevenSegmentsOf(QChar character) {
    //                                  0     1     2     3     4     5     6     7     8     9
    static const uint8_t digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const char16_t c = character.unicode();
    // Characters without a mapping, spaces included, return 0 and leave the cell dark.
    if (c >= '0' && c <= '9') return digits[c - '0'];
    switch (c) {
        case '-': return 0x40;
        case 'd': case 'D': return 0x5E;
        case 'b': case 'B': return 0x7C;
        case 'E': case 'e': return 0x79;
        case 'r': case 'R': return 0x50;
        case 'H': case 'h': return 0x76;
        case 'z': case 'Z': return 0x5B;
        case 'o': case 'O': return 0x5C;
        case 'F': case 'f': return 0x71;
        case '?': return 0x53;
        default: return 0;
    }
}

TLedDisplay::TLedDisplay(int cells, QString unit, QWidget* parent)
    : QWidget(parent), FCells(cells), FUnit(std::move(unit)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The paint event fills the widget itself, so Qt does not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLedDisplay::SetText(const QString& text) {
    // Equal text returns before the accessible name and the repaint, so mirroring the same value
    // again costs nothing.
    if (text == FText) return;
    FText = text;
    setAccessibleName(text);
    update();
}

void TLedDisplay::SetSegmentColour(QColor colour) {
    if (colour == FColour) return;
    FColour = colour;
    update();
}

QSize TLedDisplay::sizeHint() const {
    return {FCells * kCellWidth + 10 + (FUnit.isEmpty() ? 0 : kUnitWidth), kHeight};
}

void TLedDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF glass = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient background(glass.topLeft(), glass.bottomLeft());
    background.setColorAt(0, QColor(0x1c, 0x20, 0x24));
    background.setColorAt(1, QColor(0x06, 0x08, 0x0a));
    painter.setPen(QPen(QColor(0x50, 0x58, 0x60), 1));
    painter.setBrush(background);
    painter.drawRoundedRect(glass, 3, 3);

    const int unitSpace = FUnit.isEmpty() ? 0 : kUnitWidth;
    const std::vector<TCell> cells = CellsOf(FText);
    const int shown = std::min<int>(static_cast<int>(cells.size()), FCells);
    // If the text has more cells than places, the leftmost ones are dropped; for example, 8 cells
    // in 6 places show cells 2 to 7.
    const int first = static_cast<int>(cells.size()) - shown;  // the rightmost cells fit
    // Unlit segments are a dim version of the lit colour: white gives (42, 44, 46).
    const QColor unlit(FColour.red() / 9 + 14, FColour.green() / 9 + 16, FColour.blue() / 9 + 18);
    const double right = width() - 5 - unitSpace;
    for (int place = 0; place < FCells; ++place) {
        // Short texts are right-aligned. With 6 places and 3 cells, places 0 to 2 give indices -3
        // to -1 and stay blank, and places 3 to 5 show cells 0 to 2.
        const int index = first + place - (FCells - shown);
        const TCell cell = index >= first && index < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(index)]
                                                                                    : TCell{};
        const QRectF box(right - (FCells - place) * kCellWidth + 3, 5, kCellWidth - 6, kHeight - 10);
        painter.setPen(Qt::NoPen);
        for (int s = 0; s < 7; ++s) {
            painter.setBrush((cell.Segments >> s) & 1 ? FColour : unlit);
            // A slight italic lean: shear around the cell's middle.
            QTransform lean;
            lean.translate(box.center().x(), box.center().y());
            lean.shear(-0.08, 0);
            lean.translate(-box.center().x(), -box.center().y());
            painter.drawPolygon(lean.map(Segment(s, box)));
        }
        painter.setBrush(cell.Dot ? FColour : unlit);
        painter.drawEllipse(QPointF(box.right() + 2.2, box.bottom() - 0.8), 1.3, 1.3);
    }
    if (!FUnit.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x9a, 0xa6, 0xb0));
        painter.drawText(QRectF(width() - unitSpace - 2, 0, unitSpace, height()), Qt::AlignCenter, FUnit);
    }
}

void TLedDisplay::mousePressEvent(QMouseEvent* event) {
    // Only the left button reports a click, and only when a handler is set.
    if (event->button() == Qt::LeftButton && OnClick) OnClick();
}

}  // namespace quenthal::ui
