/*
 * Builds a QTreeWidget from the list model and sends user actions back to it. The constructor
 * wires selection, double click and finished edits to the model through the runner. Each action is
 * identified by the model position stored on its row under kModelIndexRole. Mirror copies
 * visibility and enabled state and, unless an editor is open, calls Rebuild. Rebuild clears and
 * recreates every group header and row with signals blocked, then ends in SelectFromModel. Because
 * signals are blocked, restoring the model's own selection never comes back as a user selection.
 */
#include "ui/PresetList.h"

#include "ui/Artwork.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <map>

namespace quenthal::ui {

namespace {

using TViewStyle = TListViewModel::TViewStyle;

// A negative image index falls back to image 0, so PresetKindIcon is never asked for a negative
// index.
QIcon KindIcon(int32_t image) { return PresetKindIcon(image < 0 ? 0 : image); }

}  // namespace

TPresetList::TPresetList(TListViewModel& model, TUserEventRunner run, QWidget* parent)
    : QTreeWidget(parent), FModel(model), FRun(std::move(run)) {
    setObjectName(QString::fromStdString(model.Name()));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);

    // An empty selection or a row without an index role sends nothing; selecting the row stored as
    // position 3 sends UserSelectItem(3) through the runner.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto selected = selectedItems();
        if (selected.isEmpty()) return;
        const QVariant index = selected.front()->data(0, kModelIndexRole);
        if (!index.isValid()) return;
        FRun([this, i = index.toInt()] { FModel.UserSelectItem(i); });
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // Only rows carry the index role, so double clicking a header never reaches the model.
        if (!item->data(0, kModelIndexRole).isValid()) return;  // a group header
        FRun([this] { FModel.UserDblClick(); });
    });
    // Only a change to column 0 of a real row counts as a rename. The caption is copied into the
    // closure as a std::string, so the closure does not read the item. Rebuild's own setText calls
    // never arrive here because Rebuild blocks signals.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const QVariant index = item->data(0, kModelIndexRole);
        if (column != 0 || !index.isValid()) return;
        FRun([this, i = index.toInt(), text = item->text(0).toStdString()] { FModel.UserEdited(i, text); });
    });
}

// Walks every item in tree order, headers and their children alike, and returns the first whose
// index role equals index. Headers never match because they carry no role. The walk is linear in
// the number of items.
QTreeWidgetItem* TPresetList::ItemOf(int32_t index) const {
    for (QTreeWidgetItemIterator it(const_cast<TPresetList*>(this)); *it; ++it) {
        const QVariant data = (*it)->data(0, kModelIndexRole);
        if (data.isValid() && data.toInt() == index) return *it;
    }
    return nullptr;
}

void TPresetList::Mirror() {
    setVisible(FModel.Visible());
    setEnabled(FModel.Enabled());
    // An edit in progress keeps its editor; the window rebuilds the list after the rename.
    if (state() == QAbstractItemView::EditingState) return;
    Rebuild();
}

// The blocker keeps clear() and the setText, setData and setFlags calls below from emitting
// itemChanged or itemSelectionChanged into the model.
void TPresetList::Rebuild() {
    const QSignalBlocker quiet(this);
    clear();
    const TViewStyle style = FModel.ViewStyle();
    const bool report = style == TViewStyle::vsReport;
    // Groups are shown in the icon and report views only; the list view is always flat.
    const bool grouped = FModel.GroupView() && style != TViewStyle::vsList;
    const int iconSize = style == TViewStyle::vsIcon ? 25 : 16;
    setIconSize(QSize(iconSize, iconSize));

    const auto& columns = FModel.Columns();
    // Report view has one column per model column, but at least one, so an empty column list still
    // shows the captions. The other views always use a single column.
    const int columnCount = report ? std::max<int>(1, static_cast<int>(columns.size())) : 1;
    setColumnCount(columnCount);
    setHeaderHidden(!report);
    if (report) {
        QStringList labels;
        for (const auto& column : columns) labels << QString::fromStdString(column.stCaption);
        setHeaderLabels(labels);
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) setColumnWidth(c, columns[static_cast<size_t>(c)].iWidth);
    }
    // The icon and list views have one column as wide as the list: it follows the viewport (which a
    // vertical scroll bar narrows), so no horizontal scroll bar comes up for a few pixels.
    header()->setStretchLastSection(!report);
    setHorizontalScrollBarPolicy(report ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    const auto& items = FModel.Items();
    std::map<int32_t, QTreeWidgetItem*> groupItems;
    if (grouped) {
        for (const auto& group : FModel.Groups()) {
            bool used = false;
            // A group is shown only if at least one item names its id.
            for (const auto& item : items) used = used || item.iGroupId == group.iGroupId;
            if (!used) continue;  // empty groups are not shown
            auto* header = new QTreeWidgetItem(this);
            header->setText(0, QString::fromStdString(group.stHeader));
            header->setIcon(0, KindIcon(group.iTitleImage));
            header->setFlags(Qt::ItemIsEnabled);
            QFont bold = font();
            bold.setBold(true);
            header->setFont(0, bold);
            header->setFirstColumnSpanned(true);
            groupItems[group.iGroupId] = header;
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto group = groupItems.find(item.iGroupId);
        // A row whose group id has no header goes at top level; in the ungrouped view that is
        // every row.
        auto* row = group != groupItems.end() ? new QTreeWidgetItem(group->second) : new QTreeWidgetItem(this);
        row->setText(0, QString::fromStdString(item.stCaption));
        row->setIcon(0, KindIcon(item.iImageIndex));
        // The row stores its position in Items(), which is what ItemOf, selection and edits use to
        // find their way back to the model.
        row->setData(0, kModelIndexRole, static_cast<int>(i));
        // Column c shows sub-item c-1. A row with fewer sub-items than columns leaves the
        // remaining cells empty.
        for (int c = 1; c < columnCount; ++c)
            if (static_cast<size_t>(c - 1) < item.SubItems.size())
                row->setText(c, QString::fromStdString(item.SubItems[static_cast<size_t>(c - 1)]));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FModel.Editable()) flags |= Qt::ItemIsEditable;
        row->setFlags(flags);
    }
    // Every group is open, and setItemsExpandable(false) keeps the user from closing one.
    expandAll();
    SelectFromModel();
}

void TPresetList::SelectFromModel() {
    const QSignalBlocker quiet(this);
    clearSelection();
    // If the model's index has no row, for example -1, the selection stays cleared.
    if (QTreeWidgetItem* item = ItemOf(FModel.ItemIndex())) {
        setCurrentItem(item);
        item->setSelected(true);
    }
}

}  // namespace quenthal::ui
