/*
 * Turns the driver's command line into a TPanelSchema, checks typed values against their fields
 * and writes the changed ones. ParsePanelArguments walks the options left to right, consuming each
 * option's values; the four words of each --key go to ParseField, which dispatches on the kind to
 * ParseRange or ParseChoices. SavePanelValues runs CheckPanelValue on every value before writing
 * anything, then passes only the changed entries to TIniProfile::WriteEntries in one call.
 */
#include "ui/driverpanel/DriverPanelSchema.h"

#include "platform/IniProfile.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace quenthal::ui {

namespace {
// from_chars must consume the whole text, so "12x", "", " 5" and "+5" give nullopt. An
// out-of-range number sets an error code and also gives nullopt.
std::optional<int64_t> WholeNumber(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Splits at the first "..": "-5..10" gives Low -5 and High 10, and "-10..-5" is also accepted.
// "5..1" is refused, and so is "1...3", because its high part ".3" is not a number.
bool ParseRange(const std::string& text, TPanelField& field) {
    const auto dots = text.find("..");
    if (dots == std::string::npos) return false;
    const auto low = WholeNumber(text.substr(0, dots));
    const auto high = WholeNumber(text.substr(dots + 2));
    if (!low || !high || *low > *high) return false;
    field.Low = *low;
    field.High = *high;
    return true;
}

// Items are split on '|', and each item is split at its first '=', so a label may itself contain
// '='. "0=Off|1=On" gives (0,Off) and (1,On); "a|b" gives (a,a) and (b,b). Because the loop runs
// while begin <= size, a trailing '|' adds an empty item. An empty text is refused.
bool ParseChoices(const std::string& text, TPanelField& field) {
    size_t begin = 0;
    while (begin <= text.size()) {
        const size_t end = std::min(text.find('|', begin), text.size());
        const std::string item = text.substr(begin, end - begin);
        const auto equals = item.find('=');
        if (equals == std::string::npos)
            field.Choices.emplace_back(item, item);
        else
            field.Choices.emplace_back(item.substr(0, equals), item.substr(equals + 1));
        begin = end + 1;
    }
    return !text.empty();
}

std::optional<TPanelField> ParseField(const std::string& name, const std::string& kind, const std::string& text,
                                      const std::string& value) {
    TPanelField field;
    field.Name = name;
    field.Value = value;
    // A name that is empty or contains '=', a bracket or a line break would not read back as one
    // INI key, so it is refused. The text kind ignores ALLOWED.
    if (name.empty() || name.find_first_of("=[]\r\n") != std::string::npos) return std::nullopt;
    if (kind == "integer") {
        field.Kind = TPanelFieldKind::Integer;
        if (!ParseRange(text, field)) return std::nullopt;
    } else if (kind == "choice") {
        field.Kind = TPanelFieldKind::Choice;
        if (!ParseChoices(text, field)) return std::nullopt;
    } else if (kind == "text") {
        field.Kind = TPanelFieldKind::Text;
    } else if (kind == "file") {
        field.Kind = TPanelFieldKind::File;
        field.Filter = text;
    } else {
        return std::nullopt;
    }
    return field;
}
}  // namespace

std::optional<TPanelSchema> ParsePanelArguments(const std::vector<std::string>& arguments, std::string* errorText) {
    TPanelSchema schema;
    auto fail = [errorText](const std::string& text) -> std::optional<TPanelSchema> {
        if (errorText) *errorText = text;
        return std::nullopt;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // left counts the words after the option. A repeated --ini, --section or --title
        // overwrites the earlier value; --detach may appear anywhere.
        const size_t left = arguments.size() - i - 1;
        if (option == "--detach") {
            schema.Detach = true;
        } else if (option == "--ini" || option == "--section" || option == "--title") {
            if (left < 1) return fail(option + " needs a value");
            std::string& target = option == "--ini" ? schema.IniPath : option == "--section" ? schema.Section : schema.Title;
            target = arguments[++i];
        } else if (option == "--key") {
            // "--key Rate integer 1..8 4" uses five words: i += 4 here, plus the loop's ++i.
            if (left < 4) return fail("--key needs NAME KIND ALLOWED VALUE");
            const auto field = ParseField(arguments[i + 1], arguments[i + 2], arguments[i + 3], arguments[i + 4]);
            if (!field) return fail("bad key description: " + arguments[i + 1] + " " + arguments[i + 2] + " " + arguments[i + 3]);
            schema.Fields.push_back(*field);
            i += 4;
        } else {
            return fail("unknown argument: " + option);
        }
    }
    if (schema.IniPath.empty()) return fail("--ini is missing");
    if (schema.Section.empty() || schema.Section.find_first_of("[]\r\n") != std::string::npos)
        return fail("--section is missing or not a section name");
    if (schema.Fields.empty()) return fail("no --key given");
    // A panel given no title shows the section name.
    if (schema.Title.empty()) schema.Title = schema.Section;
    return schema;
}

std::optional<std::string> CheckPanelValue(const TPanelField& field, const std::string& value) {
    switch (field.Kind) {
        case TPanelFieldKind::Integer: {
            // This uses the same parse as the range, so "+5" or " 5" is refused even when it lies
            // within Low..High.
            const auto number = WholeNumber(value);
            if (!number || *number < field.Low || *number > field.High)
                return field.Name + " must be a whole number from " + std::to_string(field.Low) + " to " +
                       std::to_string(field.High) + ".";
            return std::nullopt;
        }
        case TPanelFieldKind::Choice:
            for (const auto& choice : field.Choices)
                if (choice.first == value) return std::nullopt;
            return field.Name + " has no choice \"" + value + "\".";
        case TPanelFieldKind::Text:
        case TPanelFieldKind::File:
            // The file keeps one value per line.
            if (value.find_first_of("\r\n", 0) != std::string::npos || value.find('\0') != std::string::npos)
                return field.Name + " must be a single line.";
            if (field.Kind == TPanelFieldKind::File && value.empty()) return field.Name + " needs a file name.";
            return std::nullopt;
    }
    // Reached only when Kind holds a value outside the enum.
    return std::nullopt;
}

bool SavePanelValues(const TPanelSchema& schema, const std::vector<std::string>& values, std::string* errorText) {
    if (values.size() != schema.Fields.size()) {
        if (errorText) *errorText = "one value per key is needed";
        return false;
    }
    std::vector<TIniProfile::TEntry> entries;
    for (size_t i = 0; i < values.size(); ++i) {
        const TPanelField& field = schema.Fields[i];
        // Every value is checked, including unchanged ones, so any failing value stops the save
        // before anything is written.
        if (const auto problem = CheckPanelValue(field, values[i])) {
            if (errorText) *errorText = *problem;
            return false;
        }
        if (values[i] != field.Value) entries.push_back({schema.Section, field.Name, values[i]});
    }
    // When nothing changed, the result is true and neither the folder nor the file is touched.
    if (entries.empty()) return true;
    // A first save: the driver has read its defaults so far, and the folder may not exist yet.
    std::error_code ignored;
    // An existing folder is not an error, and any error here is discarded; the profile write that
    // follows decides the result.
    std::filesystem::create_directories(std::filesystem::path(schema.IniPath).parent_path(), ignored);
    TIniProfile profile(schema.IniPath);
    return profile.WriteEntries(entries, errorText);
}

}  // namespace quenthal::ui
