#pragma once
// What quenthal-driver-panel edits, without the window: the section and its keys as the driver
// describes them on the command line, the check of a typed value against its key, and the save into
// the driver's INI file (atomically, every other line of the file kept).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenthal::ui {

enum class TPanelFieldKind { Integer, Choice, Text, File };

struct TPanelField {
    std::string Name;
    TPanelFieldKind Kind = TPanelFieldKind::Text;
    int64_t Low = 0, High = 0;                                // Integer
    std::vector<std::pair<std::string, std::string>> Choices;  // Choice: value, label
    std::string Filter;                                       // File: the dialog's filter
    std::string Value;                                        // the value in effect when the panel opened
};

struct TPanelSchema {
    std::string IniPath;
    std::string Section;
    std::string Title;
    bool Detach = false;
    std::vector<TPanelField> Fields;
};

// The program's arguments (without the program name):
//   [--detach] --ini PATH --section NAME [--title TEXT] {--key NAME KIND ALLOWED VALUE}
// KIND is integer (ALLOWED "low..high"), choice (ALLOWED "value=label|value=label"), text or file (ALLOWED a
// dialog filter). nullopt with errorText set on anything else.
std::optional<TPanelSchema> ParsePanelArguments(const std::vector<std::string>& arguments, std::string* errorText);

// Why the value cannot be saved for the field, or nullopt when it can.
std::optional<std::string> CheckPanelValue(const TPanelField& field, const std::string& value);

// Writes the values (one per field, in the schema's order) that differ from what the panel opened
// with; a key the user left alone keeps whatever the file holds (or its absence, and with it the
// driver's default or a wider section's value). All of them reach the file, or none: false with
// errorText set on a value that fails its check or a file that cannot be written.
bool SavePanelValues(const TPanelSchema& schema, const std::vector<std::string>& values, std::string* errorText);

}  // namespace quenthal::ui
