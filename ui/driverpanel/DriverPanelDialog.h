#pragma once
// The driver settings panel's window: one editor per key of the section (a spin box for a number, a
// list for a choice, a line for text, a line with a browse button for a file), OK saves and closes,
// Cancel closes. A value that cannot be saved is named in a box and the panel stays open.

#include "ui/driverpanel/DriverPanelSchema.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

namespace quenthal::ui {

class TDriverPanelDialog : public QDialog {
public:
    explicit TDriverPanelDialog(TPanelSchema schema, QWidget* parent = nullptr);

    // The values the editors hold now, one per key in the schema's order.
    std::vector<std::string> Values() const;
    // Saves; false (and the box) when a value or the file refused.
    bool Save();
    // The editor of a key (named after the key), for tests.
    QWidget* EditorOf(const std::string& name) const;

    // How a failed save is shown; a message box unless replaced.
    std::function<void(const QString&)> ShowError;

    void accept() override;

private:
    TPanelSchema FSchema;
    std::vector<std::function<std::string()>> FReaders;
    std::vector<QWidget*> FEditors;
};

}  // namespace quenthal::ui
