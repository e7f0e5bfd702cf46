/*
 * Draws a list-view model as a custom-painted grid inside a scroll area and hands mouse presses
 * and double-clicks to the model through the runner it was given. TOutputList::Mirror copies
 * visibility and enablement, then has the canvas size itself to the model's columns and rows. The
 * canvas reports its header height, row height and column widths back to the model, so the model's
 * hit test matches the painted pixels. Each paint reads columns, items, images and the selected
 * index afresh from the model.
 */
#include "ui/OutputList.h"

#include "ui/Artwork.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quenthal::ui {

namespace {

// A sub-item image equal to this value draws the marker in that column; any other value draws
// nothing.
constexpr int kMarkerImage = 1;
constexpr int kIconSize = 16;
constexpr int kMarkerSize = 12;  // in a cell: the marker shares the column's fixed width with the text

// Draws the text into the cell; a text wider than the cell is narrowed (down to 80 % of its width)
// before anything is cut, so "f=1000  dB=-6.0" stays whole beside the marker in a 120-px column.
void DrawCellText(QPainter& painter, const QRect& cell, const QString& text) {
    const QFont original = painter.font();
    const int needed = painter.fontMetrics().horizontalAdvance(text);
    if (needed > cell.width() && needed > 0) {
        QFont narrow = original;
        // Stretch is a percentage of normal width, floored at 80. For example, a 100-px cell and
        // 150-px text give 66, clamped to 80; a 140-px cell gives 93.
        narrow.setStretch(std::max(80, cell.width() * 100 / needed));
        painter.setFont(narrow);
    }
    // Whatever still overflows after narrowing is cut at the right with an ellipsis.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width());
    painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, shown);
    // Restoring the font keeps one narrowed cell from shrinking the text of the next.
    painter.setFont(original);
}

}  // namespace

TOutputListCanvas::TOutputListCanvas(TListViewModel& model, TUserEventRunner run, QWidget* parent)
    : QWidget(parent), FModel(model), FRun(std::move(run)) {
    setObjectName(QString::fromStdString(model.Name()) + "Canvas");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

int TOutputListCanvas::HeaderHeight() const { return fontMetrics().height() + 8; }
// The row is never shorter than the icon plus 3 px. A 13-px font gives max(17, 19) = 19.
int TOutputListCanvas::RowHeight() const { return std::max(fontMetrics().height() + 4, kIconSize + 3); }

void TOutputListCanvas::Mirror() {
    int width = 0;
    std::vector<int32_t> widths;
    for (const auto& column : FModel.Columns()) {
        widths.push_back(column.iWidth);
        width += column.iWidth;
    }
    // With a widget-resizable scroll area, this minimum makes scroll bars appear instead of
    // squeezing rows. For example, three 120-px columns and five items with a 21-px header and
    // 19-px rows give 360×116.
    setMinimumSize(width, HeaderHeight() + RowHeight() * static_cast<int>(FModel.Items().size()));
    // The geometry as drawn: the hit test then answers for the pixels the user clicks.
    FModel.ReportGeometry(HeaderHeight(), RowHeight(), std::move(widths));
    update();
}

void TOutputListCanvas::changeEvent(QEvent* event) {
    // A style or font change moves the rows.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Mirror();
    QWidget::changeEvent(event);
}

void TOutputListCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const int header = HeaderHeight(), row = RowHeight();
    const auto& columns = FModel.Columns();
    // Header.
    painter.fillRect(0, 0, width(), header, colours.button());
    painter.setPen(colours.mid().color());
    painter.drawLine(0, header - 1, width(), header - 1);
    int left = 0;
    for (const auto& column : columns) {
        painter.setPen(colours.buttonText().color());
        painter.drawText(QRect(left + 4, 0, column.iWidth - 8, header), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromStdString(column.stCaption));
        painter.setPen(colours.mid().color());
        painter.drawLine(left + column.iWidth - 1, 2, left + column.iWidth - 1, header - 3);
        left += column.iWidth;
    }
    // Rows.
    const QPixmap marker = MarkerPixmap(kMarkerSize);
    const auto& items = FModel.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const int top = header + static_cast<int>(i) * row;
        if (i % 2 == 1) painter.fillRect(0, top, width(), row, colours.alternateBase());
        // Filled after the alternate shading, so a selected odd row shows only the highlight.
        if (static_cast<int32_t>(i) == FModel.ItemIndex()) painter.fillRect(0, top, width(), row, colours.highlight());
        left = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const int cellWidth = columns[c].iWidth;
            std::string text;
            // Column 0 shows the caption and column c shows sub-item c−1; a missing sub-item
            // leaves the cell empty.
            if (c == 0)
                text = items[i].stCaption;
            else if (c - 1 < items[i].SubItems.size())
                text = items[i].SubItems[c - 1];
            int textLeft = left + 4;
            const auto& images = items[i].SubItemImages;
            // SubItemImages is indexed by column, including column 0, unlike SubItems.
            if (c < images.size() && images[c] == kMarkerImage) {
                painter.drawPixmap(left + 2, top + (row - kMarkerSize) / 2, marker);
                // Text moves past the marker: 2 + 12 + 2 = 16 px from the cell's left.
                textLeft = left + 2 + kMarkerSize + 2;
            }
            painter.setPen(static_cast<int32_t>(i) == FModel.ItemIndex() ? colours.highlightedText().color()
                                                                         : colours.text().color());
            DrawCellText(painter, QRect(textLeft, top, left + cellWidth - textLeft - 2, row), QString::fromStdString(text));
            left += cellWidth;
        }
    }
}

void TOutputListCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The press position is in canvas coordinates, the same space the reported geometry describes.
    FRun([this, at] { FModel.UserMouseDown(at.x(), at.y(), false); });
}

void TOutputListCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double-click event first, then the press that carries the double-click flag.
    const QPoint at = event->position().toPoint();
    FRun([this] { FModel.UserDblClick(); });
    // These are two separate runs, so the model receives two distinct user events.
    FRun([this, at] { FModel.UserMouseDown(at.x(), at.y(), true); });
}

TOutputList::TOutputList(TListViewModel& model, TUserEventRunner run, QWidget* parent)
    : QScrollArea(parent), FModel(model), FCanvas(new TOutputListCanvas(model, std::move(run), this)) {
    setObjectName(QString::fromStdString(model.Name()));
    setWidget(FCanvas);
    // The canvas stretches to fill the viewport but never below the minimum size Mirror sets.
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
}

void TOutputList::Mirror() {
    setVisible(FModel.Visible());
    setEnabled(FModel.Enabled());
    FCanvas->Mirror();
}

}  // namespace quenthal::ui
