#pragma once
// The command line of quenthal-cli, parsed into what the commands need. Nothing here touches the
// window: values are checked against the ranges the window's controls accept, and kept also as the
// text a user would type into the value displays.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenthal::cli {

// A bad command line; what() names the bad part. Exit code 2.
class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TCommand { Drivers, Play, Render, Presets, Walk };
enum class TSignalKind { None, Preset, Sine, Square, Sweep, Pink, White };

// A number as given: its value and its decimal text (typed digit by digit when it is whole).
struct TNumber {
    double dValue = 0;
    std::string stText;
    bool Whole() const { return stText.find('.') == std::string::npos; }
};

struct TSineTone {
    TNumber Frequency;
    TNumber GainDb;  // -100 .. 0
};

// Output 0 stands for "all".
struct TSineOutput {
    int32_t iOutput = 0;
    std::vector<TSineTone> Tones;  // 1 .. 3
};

struct TSquareOutput {
    int32_t iOutput = 0;
    TNumber Frequency;
    TNumber GainDb;
    int32_t iRatioPercent = 50;  // 5 .. 95
};

struct TSweepSetting {
    int32_t iStart = 20;
    int32_t iStop = 20000;
    TNumber GainDb;
    int32_t iSeconds = 5;  // 1 .. 30
    bool boLoop = false;
};

struct TSignal {
    TSignalKind Kind = TSignalKind::None;
    int32_t iPresetKey = 0;  // 1 .. 32
    std::vector<TSineOutput> Sines;
    std::vector<TSquareOutput> Squares;
    TSweepSetting Sweep;
    TNumber NoiseGainDb;
    bool boTriangular = false;
    std::optional<TNumber> MasterDb;         // 0 .. -90, one decimal
    std::optional<int32_t> BurstFrames;      // 1 .. 99
    // The highest output number the signal names (0: only "all" or no outputs).
    int32_t HighestOutput() const;
    // Sines per output the signal needs (the sine page's count, 1 .. 3).
    int32_t SinesPerOutput() const;
};

struct TOptions {
    TCommand Command = TCommand::Drivers;
    bool boJson = false;
    bool boYes = false;
    std::optional<std::string> Driver;
    std::optional<int32_t> Rate;
    std::optional<double> Seconds;
    std::string stOut;
    int32_t iOutputs = 2;
    int32_t iSampleType = 19;
    std::optional<std::string> PresetFile;
    double dDwell = 2.0;
    std::vector<int32_t> Order;
    TSignal Signal;
};

// The command of that name, if there is one.
std::optional<TCommand> CommandNamed(const std::string& name);

// args without the program name. Throws EUsage.
TOptions ParseArguments(const std::vector<std::string>& args);

// The usage of one command, or of all when the command is unknown.
std::string UsageText();
std::string UsageLine(TCommand command);

}  // namespace quenthal::cli
