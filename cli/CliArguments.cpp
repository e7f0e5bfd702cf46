/*
 * Turns the words after the program name into a TOptions, throwing EUsage with a readable message
 * at the first bad part. ParseArguments reads the command word, then checks each option against
 * the Rules() table: whether it is known, whether it belongs to that command, whether it was
 * already given, and whether it takes a value. Option values pass through small checkers that
 * parse and range-check them and keep numbers as TNumber with the text as typed. Once every
 * argument is read, the options that depend on the signal kind, and each command's required
 * options, are checked together, so the order of options on the command line does not matter.
 */
#include "cli/CliArguments.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace quenthal::cli {

namespace {

// The word each command is typed as; CommandNamed matches against these and error messages quote
// them. "?" is reached only for a value outside the enum.
const char* CommandName(TCommand command) {
    switch (command) {
        case TCommand::Drivers: return "drivers";
        case TCommand::Play: return "play";
        case TCommand::Render: return "render";
        case TCommand::Presets: return "presets";
        case TCommand::Walk: return "walk";
    }
    return "?";
}

// Digits with an optional fraction and, where allowed, a leading minus.
bool IsDecimal(const std::string& text, bool allowMinus) {
    // Example: "-12.5" with allowMinus gives at = 1, digits 2, fraction 1, so it is accepted. "5."
    // (no fraction digit), ".5" (no whole digit), a lone "-", "1e3" and more than 12 digits in
    // total are all rejected.
    size_t at = 0;
    if (allowMinus && !text.empty() && text[0] == '-') at = 1;
    size_t digits = 0, fraction = 0;
    bool dot = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            (dot ? fraction : digits)++;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits > 0 && (!dot || fraction > 0) && digits + fraction <= 12;
}

// The text has already passed IsDecimal without a minus, so std::stod parses all of it; "0" and
// "0.0" pass that check and are caught by the > 0 test instead.
TNumber Frequency(const std::string& text, const std::string& where) {
    if (!IsDecimal(text, false)) throw EUsage(where + ": frequency \"" + text + "\" is not a number");
    TNumber number{std::stod(text), text};
    if (number.dValue <= 0) throw EUsage(where + ": frequency \"" + text + "\" must be above 0 Hz");
    return number;
}

// The range -100 .. 0 is inclusive. "-6.5" is kept as -6.5 with the text "-6.5", while "3" or
// "-100.5" are rejected.
TNumber GainDb(const std::string& text, const std::string& where) {
    if (!IsDecimal(text, true)) throw EUsage(where + ": level \"" + text + "\" is not a number of dB");
    TNumber number{std::stod(text), text};
    if (number.dValue > 0 || number.dValue < -100)
        throw EUsage(where + ": level \"" + text + "\" must lie within -100 and 0 dB");
    return number;
}

// Only plain digits are accepted, with no sign and at most 9 of them, so std::stol cannot overflow
// and the value fits int32_t before the range check. Leading zeros pass: "007" with a range of 1
// .. 256 gives 7.
int32_t WholeNumber(const std::string& text, const std::string& what, int32_t low, int32_t high) {
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) throw EUsage(what + " \"" + text + "\" is not a whole number");
    const long value = std::stol(text);
    if (value < low || value > high)
        throw EUsage(what + " " + text + " must lie within " + std::to_string(low) + " and " + std::to_string(high));
    return static_cast<int32_t>(value);
}

// Same check as Frequency, but it returns a plain double and sets no upper bound.
double PositiveSeconds(const std::string& text, const std::string& what) {
    if (!IsDecimal(text, false)) throw EUsage(what + " \"" + text + "\" is not a number of seconds");
    const double value = std::stod(text);
    if (value <= 0) throw EUsage(what + " " + text + " must be above 0 s");
    return value;
}

// Splits on every separator and keeps empty fields. Empty text gives no parts at all.
std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    // std::getline yields nothing after a trailing separator. Without this step "3,1," would give
    // two parts and the empty third one would slip past the checks; with it, "3,1," gives "3",
    // "1", "".
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

// Splits on runs of whitespace, so extra spaces between groups make no empty groups.
std::vector<std::string> Groups(const std::string& text) {
    std::vector<std::string> groups;
    std::istringstream stream(text);
    std::string group;
    while (stream >> group) groups.push_back(group);
    return groups;
}

// "OUT:REST" -> output number (0 = all) and REST.
std::pair<int32_t, std::string> OutputGroup(const std::string& group, const std::string& option) {
    // Splits at the first colon. Example: "2:440@-6" gives {2, "440@-6"} and "all:1000@-20" gives
    // {0, "1000@-20"}. The output number must be 1 .. 256.
    const auto colon = group.find(':');
    if (colon == std::string::npos) throw EUsage(option + " \"" + group + "\": expected OUT:... (an output number or all)");
    const std::string out = group.substr(0, colon);
    if (out == "all") return {0, group.substr(colon + 1)};
    return {WholeNumber(out, option + " output", 1, 256), group.substr(colon + 1)};
}

// Each space-separated group sets one output. Two groups for the same output number, including
// "all" given twice, are rejected. The tones of a group are split on commas, and each tone is
// split at its first '@'. Example: "all:1000@-20 2:440@-6,880@-12" gives output 0 with one tone
// and output 2 with two tones.
std::vector<TSineOutput> ParseSine(const std::string& text) {
    std::vector<TSineOutput> outputs;
    std::set<int32_t> seen;
    const auto groups = Groups(text);
    if (groups.empty()) throw EUsage("--sine: empty, expected \"OUT:FREQ@DB[,FREQ@DB...] ...\"");
    for (const auto& group : groups) {
        auto [output, rest] = OutputGroup(group, "--sine");
        if (!seen.insert(output).second) throw EUsage("--sine \"" + group + "\": output named twice");
        TSineOutput entry{output, {}};
        for (const auto& tone : SplitOn(rest, ',')) {
            const auto at = tone.find('@');
            if (at == std::string::npos) throw EUsage("--sine \"" + tone + "\": expected FREQ@DB");
            const std::string where = "--sine \"" + group + "\"";
            entry.Tones.push_back({Frequency(tone.substr(0, at), where), GainDb(tone.substr(at + 1), where)});
        }
        // The count is checked after every tone has been parsed, so a malformed fourth tone
        // reports its own error first.
        if (entry.Tones.size() > 3) throw EUsage("--sine \"" + group + "\": at most 3 sines per output");
        outputs.push_back(entry);
    }
    // "all" first, so the outputs named one by one override it.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const TSineOutput& a, const TSineOutput& b) { return a.iOutput == 0 && b.iOutput != 0; });
    return outputs;
}

// One square per output, given as FREQ@DB with an optional "/RATIO" after the level; without it
// the ratio keeps its default of 50. Example: "1:100@-10/25%" gives frequency 100, gain -10 and
// ratio 25. Duplicate outputs and the "all first" order follow ParseSine.
std::vector<TSquareOutput> ParseSquare(const std::string& text) {
    std::vector<TSquareOutput> outputs;
    std::set<int32_t> seen;
    const auto groups = Groups(text);
    if (groups.empty()) throw EUsage("--square: empty, expected \"OUT:FREQ@DB/RATIO% ...\"");
    for (const auto& group : groups) {
        auto [output, rest] = OutputGroup(group, "--square");
        if (!seen.insert(output).second) throw EUsage("--square \"" + group + "\": output named twice");
        const std::string where = "--square \"" + group + "\"";
        const auto at = rest.find('@');
        if (at == std::string::npos) throw EUsage(where + ": expected FREQ@DB/RATIO%");
        TSquareOutput entry;
        entry.iOutput = output;
        entry.Frequency = Frequency(rest.substr(0, at), where);
        std::string level = rest.substr(at + 1);
        // The slash is looked for only after the '@', so it always separates the level from the
        // ratio.
        if (const auto slash = level.find('/'); slash != std::string::npos) {
            std::string ratio = level.substr(slash + 1);
            // The '%' sign is optional: "/25" and "/25%" both give 25.
            if (!ratio.empty() && ratio.back() == '%') ratio.pop_back();
            entry.iRatioPercent = WholeNumber(ratio, where + ": ratio", 5, 95);
            level = level.substr(0, slash);
        }
        entry.GainDb = GainDb(level, where);
        outputs.push_back(entry);
    }
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const TSquareOutput& a, const TSquareOutput& b) { return a.iOutput == 0 && b.iOutput != 0; });
    return outputs;
}

// The first '-' separates start from stop. This works because the start is digits only, so a minus
// in the level comes after it. Example: "20-20000@-6/10" gives dash 2, at 8 and slash 11, so start
// 20, stop 20000, gain "-6" and 10 s. Unlike --sine, the frequencies here must be whole numbers.
TSweepSetting ParseSweep(const std::string& text) {
    const std::string where = "--sweep \"" + text + "\"";
    const auto dash = text.find('-');
    const auto at = text.find('@');
    const auto slash = text.rfind('/');
    if (dash == std::string::npos || at == std::string::npos || slash == std::string::npos || !(dash < at && at < slash))
        throw EUsage(where + ": expected START-STOP@DB/SECONDS");
    TSweepSetting sweep;
    sweep.iStart = WholeNumber(text.substr(0, dash), where + ": start frequency", 10, 10000000);
    sweep.iStop = WholeNumber(text.substr(dash + 1, at - dash - 1), where + ": stop frequency", 10, 10000000);
    if (sweep.iStop <= sweep.iStart) throw EUsage(where + ": the stop frequency must lie above the start");
    sweep.GainDb = GainDb(text.substr(at + 1, slash - at - 1), where);
    sweep.iSeconds = WholeNumber(text.substr(slash + 1), where + ": duration", 1, 30);
    return sweep;
}

// Whether an option takes a value, and the commands it may be used with.
struct TOptionRule {
    bool boTakesValue;
    std::set<TCommand> Commands;
};

// Built once, on the first call. An option missing from this map is rejected as unknown, and one
// whose command set lacks the current command is rejected as not belonging to it.
const std::map<std::string, TOptionRule>& Rules() {
    using C = TCommand;
    const std::set<TCommand> signalCommands{C::Play, C::Render, C::Walk};
    static const std::map<std::string, TOptionRule> rules{
        {"--json", {false, {C::Drivers, C::Play, C::Render, C::Presets, C::Walk}}},
        {"--yes", {false, {C::Drivers, C::Play, C::Render, C::Presets, C::Walk}}},
        {"--driver", {true, {C::Drivers, C::Play, C::Walk}}},
        {"--rate", {true, {C::Drivers, C::Play, C::Render, C::Walk}}},
        {"--seconds", {true, {C::Play, C::Render}}},
        {"--out", {true, {C::Render}}},
        {"--outputs", {true, {C::Render}}},
        {"--type", {true, {C::Render}}},
        {"--file", {true, {C::Presets, C::Play, C::Render, C::Walk}}},
        {"--dwell", {true, {C::Walk}}},
        {"--order", {true, {C::Walk}}},
        {"--preset", {true, {C::Play, C::Render}}},
        {"--sine", {true, signalCommands}},
        {"--square", {true, signalCommands}},
        {"--sweep", {true, {C::Play, C::Render}}},
        {"--loop", {false, {C::Play, C::Render}}},
        {"--pink", {true, {C::Play, C::Render}}},
        {"--white", {true, {C::Play, C::Render}}},
        {"--triangular", {false, {C::Play, C::Render}}},
        {"--master", {true, signalCommands}},
        {"--burst", {true, {C::Play, C::Render}}},
    };
    return rules;
}

// The first signal option sets the kind, and any later signal option, even of another kind,
// throws. For example, --sine together with --pink fails here.
void SetKind(TSignal& signal, TSignalKind kind, const std::string& option) {
    if (signal.Kind != TSignalKind::None) throw EUsage(option + ": only one signal at a time");
    signal.Kind = kind;
}

}  // namespace

// "all" is stored as 0, so only outputs named by number raise the result. Render compares it with
// --outputs.
int32_t TSignal::HighestOutput() const {
    int32_t highest = 0;
    for (const auto& sine : Sines) highest = std::max(highest, sine.iOutput);
    for (const auto& square : Squares) highest = std::max(highest, square.iOutput);
    return highest;
}

// Starts at 1, so a signal that is not a sine, or has no sine outputs, still reports 1. Outputs
// with 1 and 3 tones give 3.
int32_t TSignal::SinesPerOutput() const {
    size_t count = 1;
    for (const auto& sine : Sines) count = std::max(count, sine.Tones.size());
    return static_cast<int32_t>(count);
}

// An exact, case-sensitive match against the words of CommandName.
std::optional<TCommand> CommandNamed(const std::string& name) {
    for (auto command : {TCommand::Drivers, TCommand::Play, TCommand::Render, TCommand::Presets, TCommand::Walk})
        if (name == CommandName(command)) return command;
    return std::nullopt;
}

std::string UsageLine(TCommand command) {
    const std::string signal =
        "SIGNAL = --preset N | --sine \"OUT:FREQ@DB[,FREQ@DB...] ...\" | --square \"OUT:FREQ@DB/RATIO% ...\" | "
        "--sweep START-STOP@DB/SECONDS [--loop] | --pink DB | --white DB [--triangular]; "
        "with [--master DB] [--burst FRAMES] [--file PRESETS.qth]";
    switch (command) {
        case TCommand::Drivers: return "usage: quenthal-cli drivers [--driver NAME] [--rate HZ] [--json]";
        case TCommand::Play:
            return "usage: quenthal-cli play [--driver NAME] [--rate HZ] [--seconds S] [--yes] [--json] SIGNAL\n  " + signal;
        case TCommand::Render:
            return "usage: quenthal-cli render --out FILE.wav [--outputs N] [--rate HZ] [--type 16|17|18|19|20] "
                   "--seconds S [--json] SIGNAL\n  " + signal;
        case TCommand::Presets: return "usage: quenthal-cli presets [--file F] [--json]";
        case TCommand::Walk:
            return "usage: quenthal-cli walk [--driver NAME] [--rate HZ] [--dwell S] [--order 3,1,2...] [--master DB] "
                   "(--sine \"all:FREQ@DB[,...]\" | --square \"all:FREQ@DB/RATIO%\")";
    }
    // Reached only for a value outside the enum.
    return {};
}

// One newline-terminated line per command, in the order of the enum.
std::string UsageText() {
    std::string text;
    for (auto command : {TCommand::Drivers, TCommand::Play, TCommand::Render, TCommand::Presets, TCommand::Walk})
        text += UsageLine(command) + "\n";
    return text;
}

TOptions ParseArguments(const std::vector<std::string>& args) {
    if (args.empty()) throw EUsage("no command given (drivers, play, render, presets or walk)");
    TOptions options;
    const auto command = CommandNamed(args[0]);
    if (!command) throw EUsage("unknown command \"" + args[0] + "\"");
    options.Command = *command;
    const std::string commandName = CommandName(options.Command);

    // Holds option names with any "=value" part removed, so "--rate=48000 --rate 96000" counts as
    // the same option twice.
    std::set<std::string> given;
    // --loop and --triangular are only recorded here; they are checked after the loop, because the
    // signal they depend on may come later on the line.
    bool loop = false, triangular = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // "--name=value" is split at the first '=' only for words starting with "--". "--driver="
        // therefore yields an empty value, which the option's own check then rejects.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto rule = Rules().find(name);
        if (rule == Rules().end()) {
            if (name.rfind("-", 0) == 0) throw EUsage("unknown option \"" + name + "\"");
            throw EUsage("unexpected argument \"" + name + "\"");
        }
        if (!rule->second.Commands.count(options.Command))
            throw EUsage("option " + name + " does not belong to " + commandName);
        if (!given.insert(name).second) throw EUsage("option " + name + " given twice");
        // When no "=value" was given, the next argument becomes the value whatever it looks like,
        // so "--pink -6" takes "-6" as the level.
        if (rule->second.boTakesValue && !value) {
            if (i + 1 >= args.size()) throw EUsage("option " + name + " needs a value");
            value = args[++i];
        } else if (!rule->second.boTakesValue && value) {
            throw EUsage("option " + name + " takes no value");
        }
        const std::string& v = value ? *value : std::string();

        if (name == "--json") options.boJson = true;
        else if (name == "--yes") options.boYes = true;
        else if (name == "--driver") {
            if (v.empty()) throw EUsage("--driver: empty name");
            options.Driver = v;
        } else if (name == "--rate") {
            // The number is range-checked first, then it must be one of the four listed rates.
            // "44101" passes the range but fails the list.
            const int32_t rate = WholeNumber(v, "--rate", 1, 10000000);
            if (rate != 44100 && rate != 48000 && rate != 96000 && rate != 192000)
                throw EUsage("--rate " + v + ": the window offers 44100, 48000, 96000 and 192000 Hz");
            options.Rate = rate;
        } else if (name == "--seconds") options.Seconds = PositiveSeconds(v, "--seconds");
        else if (name == "--out") {
            if (v.empty()) throw EUsage("--out: empty file name");
            options.stOut = v;
        } else if (name == "--outputs") options.iOutputs = WholeNumber(v, "--outputs", 1, 256);
        else if (name == "--type") options.iSampleType = WholeNumber(v, "--type", 16, 20);
        else if (name == "--file") {
            if (v.empty()) throw EUsage("--file: empty file name");
            options.PresetFile = v;
        } else if (name == "--dwell") options.dDwell = PositiveSeconds(v, "--dwell");
        else if (name == "--order") {
            // Each entry must be 1 .. 256; repeated output numbers are not checked here.
            for (const auto& part : SplitOn(v, ',')) options.Order.push_back(WholeNumber(part, "--order output", 1, 256));
        } else if (name == "--preset") {
            SetKind(options.Signal, TSignalKind::Preset, name);
            options.Signal.iPresetKey = WholeNumber(v, "--preset", 1, 32);
        } else if (name == "--sine") {
            SetKind(options.Signal, TSignalKind::Sine, name);
            options.Signal.Sines = ParseSine(v);
        } else if (name == "--square") {
            SetKind(options.Signal, TSignalKind::Square, name);
            options.Signal.Squares = ParseSquare(v);
        } else if (name == "--sweep") {
            SetKind(options.Signal, TSignalKind::Sweep, name);
            options.Signal.Sweep = ParseSweep(v);
        } else if (name == "--pink" || name == "--white") {
            SetKind(options.Signal, name == "--pink" ? TSignalKind::Pink : TSignalKind::White, name);
            options.Signal.NoiseGainDb = GainDb(v, name);
        } else if (name == "--loop") loop = true;
        else if (name == "--triangular") triangular = true;
        else if (name == "--master") {
            // --master is checked inline rather than through GainDb because its floor is -90
            // rather than -100. Like the other levels, it keeps the text as typed.
            TNumber master{0, v};
            if (!IsDecimal(v, true)) throw EUsage("--master: \"" + v + "\" is not a number of dB");
            master.dValue = std::stod(v);
            if (master.dValue > 0 || master.dValue < -90) throw EUsage("--master " + v + " must lie within -90 and 0 dB");
            options.Signal.MasterDb = master;
        } else if (name == "--burst") options.Signal.BurstFrames = WholeNumber(v, "--burst", 1, 99);
    }

    // These checks run after every argument has been read, so they hold whatever order the options
    // came in.
    const TSignalKind kind = options.Signal.Kind;
    if (loop) {
        if (kind != TSignalKind::Sweep) throw EUsage("--loop belongs to --sweep");
        options.Signal.Sweep.boLoop = true;
    }
    if (triangular) {
        if (kind != TSignalKind::White) throw EUsage("--triangular belongs to --white");
        options.Signal.boTriangular = true;
    }
    if (options.Signal.BurstFrames && kind != TSignalKind::Sine) throw EUsage("--burst belongs to --sine");
    // --file is allowed with the presets command or together with --preset. Walk's signal must be
    // a sine or a square, so --file given to walk always ends here.
    if (options.PresetFile && options.Command != TCommand::Presets && kind != TSignalKind::Preset)
        throw EUsage("--file belongs to presets and --preset");

    switch (options.Command) {
        case TCommand::Play:
            if (kind == TSignalKind::None) throw EUsage("play needs a SIGNAL");
            break;
        case TCommand::Render:
            if (options.stOut.empty()) throw EUsage("render needs --out FILE.wav");
            // Play may run without --seconds, but render must know how long the file is.
            if (!options.Seconds) throw EUsage("render needs --seconds S");
            if (kind == TSignalKind::None) throw EUsage("render needs a SIGNAL");
            // --outputs defaults to 2, so --sine "3:440@-6" without --outputs 3 or more fails
            // here.
            if (options.Signal.HighestOutput() > options.iOutputs)
                throw EUsage("output " + std::to_string(options.Signal.HighestOutput()) + " of the signal is beyond --outputs " +
                             std::to_string(options.iOutputs));
            break;
        case TCommand::Walk: {
            if (kind != TSignalKind::Sine && kind != TSignalKind::Square)
                throw EUsage("walk needs --sine \"all:...\" or --square \"all:...\"");
            // Walk needs exactly one group, and that group must be for output 0 ("all").
            const bool allOnly = kind == TSignalKind::Sine
                                     ? options.Signal.Sines.size() == 1 && options.Signal.Sines[0].iOutput == 0
                                     : options.Signal.Squares.size() == 1 && options.Signal.Squares[0].iOutput == 0;
            if (!allOnly) throw EUsage("walk plays one signal on each output in turn: give it as all:...");
            break;
        }
        case TCommand::Drivers:
        case TCommand::Presets: break;
    }
    return options;
}

}  // namespace quenthal::cli
