/*
 * Builds the settings window from a parsed schema. For each field, in order, the constructor makes
 * one editor and one reader closure that turns the editor's current content back into a string,
 * and pushes both into FEditors and FReaders, so index i of each matches FSchema.Fields[i].
 * Values() calls the readers in that order, which is the order SavePanelValues expects. OK goes
 * through accept(), which closes the window only when Save succeeds; otherwise the error goes to
 * ShowError (a message box by default) and the window stays open.
 */
#include "ui/driverpanel/DriverPanelDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace quenthal::ui {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

TDriverPanelDialog::TDriverPanelDialog(TPanelSchema schema, QWidget* parent)
    : QDialog(parent), FSchema(std::move(schema)) {
    setObjectName("DriverPanel");
    setWindowTitle(Q(FSchema.Title) + " settings");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const TPanelField& field : FSchema.Fields) {
        QWidget* editor = nullptr;
        std::function<std::string()> reader;
        switch (field.Kind) {
            case TPanelFieldKind::Integer:
                // A range that fits in int gets a spin box; a range such as 0..4294967295 passes
                // INT_MAX and falls to the line edit below.
                if (field.Low >= INT_MIN && field.High <= INT_MAX) {
                    auto* spin = new QSpinBox;
                    spin->setRange(static_cast<int>(field.Low), static_cast<int>(field.High));
                    // The driver passes the value it uses, so it lies in the range; anything else
                    // shows as the nearest end.
                    spin->setValue(static_cast<int>(std::clamp<qlonglong>(Q(field.Value).toLongLong(), field.Low, field.High)));
                    reader = [spin] { return std::to_string(spin->value()); };
                    editor = spin;
                } else {
                    // Wider than a spin box counts: digits, checked against the range on save.
                    auto* line = new QLineEdit(Q(field.Value));
                    // The validator only limits the characters and the length. Whether the text is
                    // a whole number within Low..High is decided on save by CheckPanelValue, which
                    // refuses an empty text, a lone "-" or a value past int64.
                    line->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,19}"), line));
                    reader = [line] { return line->text().toStdString(); };
                    editor = line;
                }
                break;
            case TPanelFieldKind::Choice: {
                auto* combo = new QComboBox;
                // Each item shows the label and carries the value as its data, and the reader
                // returns the data. For "0=Off|1=On", choosing "Off" yields "0".
                for (const auto& [value, label] : field.Choices) combo->addItem(Q(label), Q(value));
                int index = combo->findData(Q(field.Value));
                if (index < 0) {
                    // A value the driver knows but the list does not: shown, kept unless changed.
                    combo->addItem(Q(field.Value), Q(field.Value));
                    index = combo->count() - 1;
                }
                combo->setCurrentIndex(index);
                reader = [combo] { return combo->currentData().toString().toStdString(); };
                editor = combo;
                break;
            }
            case TPanelFieldKind::Text: {
                auto* line = new QLineEdit(Q(field.Value));
                reader = [line] { return line->text().toStdString(); };
                editor = line;
                break;
            }
            case TPanelFieldKind::File: {
                auto* line = new QLineEdit(Q(field.Value));
                line->setMinimumWidth(280);
                auto* browse = new QPushButton("...");
                browse->setObjectName(Q(field.Name) + "Browse");
                browse->setFixedWidth(32);
                const QString filter = Q(field.Filter);
                // A save dialog is used so that a file that does not exist yet can be named, with
                // no overwrite prompt, starting from the line's current text. A cancelled dialog
                // returns an empty string and leaves the line as it was.
                connect(browse, &QPushButton::clicked, this, [this, line, filter] {
                    const QString chosen = QFileDialog::getSaveFileName(this, QString(), line->text(), filter, nullptr,
                                                                        QFileDialog::DontConfirmOverwrite);
                    if (!chosen.isEmpty()) line->setText(chosen);
                });
                // The row holding the line and the button goes into the form, but the line is what
                // gets registered, so EditorOf returns the QLineEdit. The continue skips the
                // shared tail, where editor is still null for this case.
                auto* row = new QWidget;
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, 0, 0, 0);
                rowLayout->addWidget(line, 1);
                rowLayout->addWidget(browse);
                line->setObjectName(Q(field.Name));
                reader = [line] { return line->text().toStdString(); };
                FEditors.push_back(line);
                FReaders.push_back(reader);
                form->addRow(Q(field.Name), row);
                continue;
            }
        }
        // Each case except File reaches this line with editor and reader set. The object name is
        // the key, which is how EditorOf's callers and the style sheets find it.
        editor->setObjectName(Q(field.Name));
        FEditors.push_back(editor);
        FReaders.push_back(reader);
        form->addRow(Q(field.Name), editor);
    }
    layout->addLayout(form);
    auto* note = new QLabel("Saved to " + Q(FSchema.IniPath) + ", section [" + Q(FSchema.Section) +
                            "].\nThe new values take effect the next time the driver is opened (at the next Start).");
    note->setObjectName("Note");
    note->setWordWrap(true);
    note->setEnabled(false);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // This is set last as the default; a caller may replace it after construction.
    ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
}

std::vector<std::string> TDriverPanelDialog::Values() const {
    std::vector<std::string> values;
    for (const auto& reader : FReaders) values.push_back(reader());
    return values;
}

// SavePanelValues fills error with the first refused value's message or the write failure.
bool TDriverPanelDialog::Save() {
    std::string error;
    if (SavePanelValues(FSchema, Values(), &error)) return true;
    if (ShowError) ShowError(Q(error));
    return false;
}

// The search is linear by key and relies on FEditors sharing its index with FSchema.Fields. With
// duplicate names the first one wins; an unknown name gives nullptr.
QWidget* TDriverPanelDialog::EditorOf(const std::string& name) const {
    for (size_t i = 0; i < FSchema.Fields.size(); ++i)
        if (FSchema.Fields[i].Name == name) return FEditors[i];
    return nullptr;
}

// Both the OK button and the default-button Enter key end here; the dialog closes only on a
// successful save.
void TDriverPanelDialog::accept() {
    if (Save()) QDialog::accept();
}

}  // namespace quenthal::ui
