/*
 * Runs one command against a TCliWindow. RunCommand checks the arguments and builds a
 * TSettingsSandbox; for a render it forces the WAV File Writer and its rate. It then opens the
 * window and either lists drivers or presets, or checks the device, preset and outputs before
 * entering the signal and playing. Playing goes through Start, PlayUntil and Stop, which all act
 * through the Start button, so the window runs its own start and stop steps. TDriverStatistics
 * supplies the block and xrun counts for the progress line, the render's stop condition and the
 * JSON summary. InterruptRequested is the one flag shared with the Ctrl-C handler.
 */
#include "cli/Commands.h"

#include "cli/CliWindow.h"
#include "cli/DriverStatistics.h"
#include "cli/Report.h"
#include "cli/SignalEntry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quenthal::cli {

namespace fs = std::filesystem;

namespace {

// Used three ways: as the driver the sandbox asks for, as the name CheckDevice expects, and as the
// section header of the writer's ini.
constexpr const char* kWavWriterName = "WAV File Writer";
// The writer's block length in frames. It goes into the ini as BufferSize and also turns seconds
// into blocks, so the two must stay the same value.
constexpr int32_t kWavWriterBuffer = 1024;

void Fail(const std::string& text) { std::fprintf(stderr, "quenthal-cli: %s\n", text.c_str()); }

// "ASIO Buffer 1024 / 64-2048" as the window shows it.
struct TBufferLabel {
    int32_t Size = 0, Min = 0, Max = 0;
    // True only when all three numbers matched. Fields the caption did not match stay 0, and
    // callers print Size as it is.
    bool Read = false;
};

TBufferLabel ReadBufferLabel(TCliWindow& w) {
    TBufferLabel label;
    label.Read = std::sscanf(w.C().lbASIOControl.Caption().c_str(), "ASIO Buffer %d / %d-%d", &label.Size, &label.Min,
                             &label.Max) == 3;
    return label;
}

// Whatever rate the combo shows, read as an integer: "48000" gives 48000, and text that is not a
// number gives 0.
int32_t ShownRate(TCliWindow& w) { return std::atoi(w.C().cbSampleRates.Text().c_str()); }

// The device the window chose must be the one asked for, and usable. Returns an exit code, or 0.
int CheckDevice(TCliWindow& w, const TOptions& options, const std::string& askedDriver) {
    auto& c = w.C();
    // An asked driver missing from the combo is a usage error listing the installed names joined
    // by ", ", e.g. "installed: A, B".
    if (!askedDriver.empty() && c.DriverCombo.IndexOf(askedDriver) < 0) {
        std::string list;
        for (const auto& name : c.DriverCombo.Items()) list += (list.empty() ? "" : ", ") + name;
        throw EUsage("--driver \"" + askedDriver + "\": no such driver (installed: " + list + ")");
    }
    // A disabled Start button means the window could not open the chosen device; its own message
    // has already been shown.
    if (!c.sbStart.Enabled()) {
        Fail("the audio interface \"" + c.DriverCombo.Text() + "\" cannot play (see the message above)");
        return 1;
    }
    // The window falls back to a rate the device accepts, so asking 96000 while the combo shows
    // 48000 counts as refused.
    if (options.Rate && ShownRate(w) != *options.Rate) {
        Fail("sample rate " + std::to_string(*options.Rate) + " refused by \"" + c.DriverCombo.Text() + "\"");
        return 1;
    }
    return 0;
}

// The keys of the preset list must be there for --preset, and the key must hold a signal.
int CheckPreset(TCliWindow& w, const TSignal& signal) {
    // Only preset signals have a key to check.
    if (signal.Kind != TSignalKind::Preset) return 0;
    const auto& items = w.C().rzListViewSpeichertasten.Items();
    // Keys are 1-based, so key 12 needs at least 12 items. An unread list has none, which also
    // lands here.
    if (items.size() < static_cast<size_t>(signal.iPresetKey)) {
        Fail("the preset list could not be read (see the message above)");
        return 1;
    }
    // An iGroupId of 0 marks a key that holds no signal.
    if (items[static_cast<size_t>(signal.iPresetKey - 1)].iGroupId == 0)
        throw EUsage("--preset " + std::to_string(signal.iPresetKey) + ": the key is free");
    return 0;
}

void CheckOutputs(TCliWindow& w, const TSignal& signal) {
    // OutputCount counts the entries of the sine channel combo.
    const int32_t outputs = OutputCount(w);
    if (signal.HighestOutput() > outputs)
        throw EUsage("output " + std::to_string(signal.HighestOutput()) + ": \"" + w.C().DriverCombo.Text() + "\" has " +
                     std::to_string(outputs) + " outputs");
}

// "Preset Load..." with the open dialog answered by the file the command line names.
int LoadPresetFile(TCliWindow& w, TTerminalDialogs& dialogs, const TSettingsSandbox& sandbox, const std::string& file) {
    // Discards the error count left from earlier steps, so the check below counts only errors
    // raised by this load.
    dialogs.TakeErrorCount();
    // The dialog is answered with a copy inside the private folder, so the window never opens the
    // user's own path.
    dialogs.AnswerNextOpen(sandbox.CopyIn(file));
    w.Run([&] { w.C().Load1.UserClick(); });
    if (dialogs.TakeErrorCount() > 0) {
        Fail("the preset file " + file + " could not be read");
        return 1;
    }
    return 0;
}

// Everything here is read back from the window after the run, not from the options, so the JSON
// shows what was actually used.
TJsonObject Summary(TCliWindow& w, const std::string& command) {
    const TBufferLabel buffer = ReadBufferLabel(w);
    TJsonObject json;
    json.Add("command", command)
        .Add("driver", w.C().DriverCombo.Text())
        .Add("rate", ShownRate(w))
        .Add("buffer", buffer.Size)
        .Add("outputs", OutputCount(w));
    return json;
}

// Starts the output with the Start button. False when the window did not start (message shown).
bool Start(TCliWindow& w) {
    // ClickStart toggles the button. One pump with no wait lets the window carry out the start
    // before Playing is asked.
    w.ClickStart();
    w.Pump().ProcessMessages(0);
    if (w.Playing()) return true;
    Fail("the output did not start (see the message above)");
    // When the button stayed down without playback, a second click runs the window's stop steps.
    if (w.C().sbStart.Down()) w.ClickStart();  // the stop steps close the driver again
    return false;
}

// Plays until `done` or Ctrl-C, or until the window stops by itself (a sweep or burst that ended).
template <typename Done>
void PlayUntil(TCliWindow& w, TProgressLine& progress, const TDriverStatistics& statistics, double totalSeconds,
               Done done) {
    const int64_t begin = Clock().TickCountMs();
    // Starting 1000 ms in the past makes the first pass draw the line at once.
    int64_t lastDrawn = -1000;
    for (;;) {
        const double elapsed = static_cast<double>(Clock().TickCountMs() - begin) / 1000.0;
        const auto counts = statistics.Read();
        // The condition is tested before drawing, so a finished run does not draw one more line. A
        // button that has come up means the window stopped by itself.
        if (done(elapsed, counts) || InterruptRequested().load() || !w.C().sbStart.Down()) break;
        // Redraws at most every 100 ms, while the pump below waits up to 10 ms per pass.
        if (Clock().TickCountMs() - lastDrawn >= 100) {
            lastDrawn = Clock().TickCountMs();
            progress.Update(elapsed, totalSeconds, counts ? std::optional<int64_t>(counts->Blocks) : std::nullopt,
                            counts ? std::optional<int64_t>(counts->Xruns) : std::nullopt);
        }
        w.Pump().ProcessMessages(10);
    }
    progress.Finish();
}

// Clicks only while the button is down, because a click on a stopped window would start it again.
void Stop(TCliWindow& w) {
    if (w.C().sbStart.Down()) w.ClickStart();
}

void AddCounts(TJsonObject& json, const std::optional<TStreamCounts>& counts) {
    if (counts) {
        json.Add("blocks", counts->Blocks).Add("xruns", counts->Xruns);
    } else {
        // Null, not 0, when the driver exports no statistics, so "no counts" differs from "zero
        // blocks".
        json.Raw("blocks", "null").Raw("xruns", "null");
    }
}

int RunDrivers(TCliWindow& w, const TOptions& options) {
    auto& c = w.C();
    const std::string asked = options.Driver.value_or("");
    // CheckDevice always throws for a driver missing from the combo, which is why its return value
    // is not used here.
    if (!asked.empty() && c.DriverCombo.IndexOf(asked) < 0) CheckDevice(w, options, asked);
    const bool usable = c.sbStart.Enabled();
    const TBufferLabel buffer = ReadBufferLabel(w);
    if (options.boJson) {
        std::vector<std::string> drivers, rates;
        // Driver names are quoted through JsonString because Raw inserts them verbatim. The rate
        // texts go in unquoted, as the combo shows them.
        for (const auto& name : c.DriverCombo.Items()) drivers.push_back(JsonString(name));
        for (const auto& rate : c.cbSampleRates.Items()) rates.push_back(rate);
        TJsonObject json;
        // For an unusable device, outputs and rate are 0 and rates is empty; the buffer fields are
        // still read from the caption.
        json.Raw("drivers", JsonArray(drivers))
            .Add("driver", c.DriverCombo.Text())
            .Add("usable", usable)
            .Add("outputs", usable ? OutputCount(w) : 0)
            .Add("buffer", buffer.Size)
            .Add("bufferMin", buffer.Min)
            .Add("bufferMax", buffer.Max)
            .Raw("rates", JsonArray(usable ? rates : std::vector<std::string>{}))
            .Add("rate", usable ? ShownRate(w) : 0);
        std::printf("%s\n", json.Text().c_str());
    } else {
        std::printf("Audio interfaces:\n");
        for (const auto& name : c.DriverCombo.Items())
            std::printf("  %s %s\n", name == c.DriverCombo.Text() ? "*" : " ", name.c_str());
        std::printf("%s:\n", c.DriverCombo.Text().c_str());
        if (usable) {
            std::printf("  outputs      %s\n", c.lbChannelsOut.Caption().c_str());
            std::printf("  buffer       %d (range %d-%d)\n", buffer.Size, buffer.Min, buffer.Max);
            std::string rates;
            for (const auto& rate : c.cbSampleRates.Items()) rates += (rates.empty() ? "" : " ") + rate;
            std::printf("  sample rates %s (chosen %s)\n", rates.c_str(), c.cbSampleRates.Text().c_str());
        } else {
            std::printf("  not usable: %s\n", c.lbASIOControl.Caption().c_str());
        }
    }
    // The listing is printed even for an unusable device, but the exit code is then 1.
    return usable ? 0 : 1;
}

int RunPresets(TCliWindow& w, TTerminalDialogs& dialogs, const TSettingsSandbox& sandbox, const TOptions& options) {
    // A --file is loaded first, so the listing shows the keys of that file instead of the copied
    // default.
    if (options.PresetFile)
        if (const int failed = LoadPresetFile(w, dialogs, sandbox, *options.PresetFile)) return failed;
    const auto& items = w.C().rzListViewSpeichertasten.Items();
    if (items.empty()) {
        Fail("the preset list could not be read (see the message above)");
        return 1;
    }
    std::vector<std::string> keys;
    for (size_t index = 0; index < items.size(); ++index) {
        const auto& item = items[index];
        const std::string details = item.SubItems.empty() ? std::string() : item.SubItems[0];
        if (options.boJson) {
            TJsonObject key;
            // Key numbers are index + 1, the numbering that --preset and CheckPreset use.
            key.Add("key", static_cast<int32_t>(index + 1))
                .Add("caption", item.stCaption)
                .Add("kind", item.iGroupId)
                .Add("details", details);
            keys.push_back(key.Text());
        } else {
            std::printf("%-40s %s\n", item.stCaption.c_str(), details.c_str());
        }
    }
    // JSON mode collects each key's object text and prints them as one array at the end.
    if (options.boJson) std::printf("%s\n", JsonArray(keys).c_str());
    return 0;
}

int RunPlay(TCliWindow& w, const TOptions& options) {
    EnterSignal(w, options.Signal);
    // Made before Start; it binds to the driver module only once the host has loaded it.
    TDriverStatistics statistics(w.Registry(), w.Loader(), w.C().DriverCombo.Text());
    if (!Start(w)) return 1;
    TProgressLine progress;
    // Without --seconds the total is 0, so the done test never holds. Play then runs until Ctrl-C
    // or until the window stops, and the progress line shows open-ended time.
    const double total = options.Seconds.value_or(0);
    PlayUntil(w, progress, statistics, total,
              [&](double elapsed, const auto&) { return total > 0 && elapsed >= total; });
    // Read before Stop, while the output still runs.
    const auto counts = statistics.Read();
    Stop(w);
    if (options.boJson) {
        TJsonObject json = Summary(w, "play");
        AddCounts(json, counts);
        std::printf("%s\n", json.Text().c_str());
    }
    return 0;
}

int RunRender(TCliWindow& w, const TOptions& options, int64_t blockLimit, const std::string& file) {
    EnterSignal(w, options.Signal);
    TDriverStatistics statistics(w.Registry(), w.Loader(), w.C().DriverCombo.Text());
    if (!Start(w)) return 1;
    // The render ends only on the block count, so a writer without statistics would never stop by
    // itself; it is stopped here instead.
    if (!statistics.Available()) {
        Stop(w);
        Fail("the WAV File Writer does not report its blocks");
        return 1;
    }
    TProgressLine progress;
    // At 48000 Hz a block lasts 1024 / 48000 ≈ 0.0213 s, so 469 blocks give about 10.005 s. This
    // total drives only the progress bar.
    const double blockSeconds = static_cast<double>(kWavWriterBuffer) / ShownRate(w);
    PlayUntil(w, progress, statistics, static_cast<double>(blockLimit) * blockSeconds,
              [&](double, const auto& counts) { return counts && counts->Blocks >= blockLimit; });
    const auto counts = statistics.Read();
    Stop(w);
    if (options.boJson) {
        TJsonObject json = Summary(w, "render");
        AddCounts(json, counts);
        json.Add("file", file);
        std::printf("%s\n", json.Text().c_str());
    }
    return 0;
}

int RunWalk(TCliWindow& w, const TOptions& options) {
    const int32_t outputs = OutputCount(w);
    std::vector<int32_t> order = options.Order;
    // Without --order, every output is walked from 1 to the count.
    if (order.empty())
        for (int32_t output = 1; output <= outputs; ++output) order.push_back(output);
    // The whole order is checked before any output sounds.
    for (int32_t output : order)
        if (output > outputs)
            throw EUsage("--order: output " + std::to_string(output) + ": \"" + w.C().DriverCombo.Text() + "\" has " +
                         std::to_string(outputs) + " outputs");
    // The master level is entered once here, because EnterSignalOnOneOutput clears MasterDb and
    // BurstFrames.
    if (options.Signal.MasterDb) {
        TSignal master;
        master.MasterDb = options.Signal.MasterDb;
        EnterSignal(w, master);
    }
    TDriverStatistics statistics(w.Registry(), w.Loader(), w.C().DriverCombo.Text());
    std::vector<std::string> walked;
    for (int32_t output : order) {
        // Ctrl-C is checked between outputs as well as inside PlayUntil, so an interrupted walk
        // starts no further output.
        if (InterruptRequested().load()) break;
        Stop(w);  // the switch fades out, then in on the next output
        EnterSignalOnOneOutput(w, options.Signal, output);
        std::printf("output %d live\n", output);
        std::fflush(stdout);
        if (!Start(w)) return 1;
        // Only outputs that actually started are recorded, so an interrupted walk reports only
        // what played.
        walked.push_back(std::to_string(output));
        TProgressLine progress;
        PlayUntil(w, progress, statistics, options.dDwell,
                  [&](double elapsed, const auto&) { return elapsed >= options.dDwell; });
    }
    const auto counts = statistics.Read();
    Stop(w);
    if (options.boJson) {
        TJsonObject json = Summary(w, "walk");
        AddCounts(json, counts);
        json.Raw("order", JsonArray(walked));
        std::printf("%s\n", json.Text().c_str());
    }
    return 0;
}

// The WAV File Writer's settings for this render, in the private configuration folder.
void WriteRenderSettings(const TSettingsSandbox& sandbox, const TOptions& options, int32_t rate, int64_t blockLimit,
                         const std::string& file) {
    // DriverConfigHome()/Quenthal was created by the sandbox constructor; trunc replaces any
    // earlier content.
    std::ofstream ini(fs::path(sandbox.DriverConfigHome()) / "Quenthal" / "WavFileWriter.ini", std::ios::trunc);
    ini << "[" << kWavWriterName << "]\n"
        << "Outputs=" << options.iOutputs << "\n"
        << "SampleType=" << options.iSampleType << "\n"
        << "BufferSize=" << kWavWriterBuffer << "\n"
        << "SampleRate=" << rate << "\n"
        << "Pacing=free\n"
        << "BlockLimit=" << blockLimit << "\n"
        << "File=" << file << "\n";
    // Any failed write leaves the stream failed, which is checked once after all keys are written.
    if (!ini) throw std::runtime_error("Cannot write the WAV File Writer's settings");
}

}  // namespace

std::atomic<bool>& InterruptRequested() {
    // One flag per process, created on first call; atomic because the Ctrl-C handler sets it while
    // the loops read it.
    static std::atomic<bool> requested{false};
    return requested;
}

int RunCommand(const TOptions& options) {
    // Checked before the sandbox and window exist, so a wrong path fails as a usage error without
    // opening a device.
    if (options.PresetFile && !fs::is_regular_file(*options.PresetFile))
        throw EUsage("--file " + *options.PresetFile + ": no such file");

    const bool render = options.Command == TCommand::Render;
    // A render without --rate uses 48000 Hz.
    const int32_t renderRate = options.Rate.value_or(48000);
    TSandboxRequest request;
    request.Driver = render ? std::optional<std::string>(kWavWriterName) : options.Driver;
    // The ini's rate is replaced only for a render or an explicit --rate; otherwise the user's
    // rate stays.
    if (render || options.Rate) request.SampleRate = std::to_string(render ? renderRate : *options.Rate);
    TSettingsSandbox sandbox(Folders(), request);

    int64_t blockLimit = 0;
    std::string file;
    // Whole writer blocks covering at least the requested time: 10 s at 48000 Hz is 468.75 blocks,
    // rounded up to 469. This must happen before the window opens, because the writer reads its
    // ini when the driver loads.
    if (render) {
        // Whole blocks of the writer: at least the seconds asked for.
        blockLimit = static_cast<int64_t>(std::ceil(*options.Seconds * renderRate / kWavWriterBuffer));
        file = fs::absolute(options.stOut).lexically_normal().string();
        WriteRenderSettings(sandbox, options, renderRate, blockLimit, file);
        // The writer reads its settings from here; the user's own WavFileWriter.ini stays untouched.
        ::setenv("XDG_CONFIG_HOME", sandbox.DriverConfigHome().c_str(), 1);
    }

    TTerminalDialogs dialogs(options.boYes);
    // The window is built over the sandbox, so its settings come from the private copy.
    TCliWindow w(dialogs, sandbox);
    if (!w.Open()) {
        Fail("the window ended at start-up (see the message above)");
        return 1;
    }
    // Drivers and Presets return before CheckDevice: they also report an unusable device.
    if (options.Command == TCommand::Drivers) return RunDrivers(w, options);
    if (options.Command == TCommand::Presets) return RunPresets(w, dialogs, sandbox, options);

    // For a render the writer's name is required, so a missing writer shows up as a usage error.
    if (const int failed = CheckDevice(w, options, render ? kWavWriterName : options.Driver.value_or(""))) return failed;
    // Loaded before CheckPreset, so the key is checked against the keys of the loaded file.
    if (options.Signal.Kind == TSignalKind::Preset && options.PresetFile)
        if (const int failed = LoadPresetFile(w, dialogs, sandbox, *options.PresetFile)) return failed;
    if (const int failed = CheckPreset(w, options.Signal)) return failed;
    CheckOutputs(w, options.Signal);

    switch (options.Command) {
        case TCommand::Play: return RunPlay(w, options);
        case TCommand::Render: return RunRender(w, options, blockLimit, file);
        case TCommand::Walk: return RunWalk(w, options);
        // Reached only by commands other than the three above; Drivers and Presets have already
        // returned.
        default: return 0;
    }
}

}  // namespace quenthal::cli
