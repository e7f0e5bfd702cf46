#pragma once
// The grouped preset list: the memory keys in one of three views (large icons in their groups, a
// plain list, details with columns), with in-place rename. Selection, double click and a finished
// rename go to the model; the list is rebuilt from the model whenever it changes.

#include "app/Controls.h"
#include "ui/OutputList.h"

#include <QTreeWidget>

namespace quenthal::ui {

class TPresetList : public QTreeWidget {
public:
    static constexpr int kModelIndexRole = Qt::UserRole + 1;

    TPresetList(TListViewModel& model, TUserEventRunner run, QWidget* parent = nullptr);
    void Mirror();
    // The tree item that shows model item `index`, or nullptr.
    QTreeWidgetItem* ItemOf(int32_t index) const;

private:
    void Rebuild();
    void SelectFromModel();

    TListViewModel& FModel;
    TUserEventRunner FRun;
};

}  // namespace quenthal::ui
