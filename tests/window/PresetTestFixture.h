/*
 * Builds the window under test, points its preset file at preset.qth in the fixture's preset
 * folder, and sets up the engine by hand before any preset code runs. Tests reach controls,
 * engine, preset list and preset table through short accessors that all go through W, so SetUp or
 * BuildWindow must run first. Keys are numbered from 1, as in the list captions, and map to table
 * index number-1. Helper factories build sine, sweep and noise keys straight in the table's
 * format. FileTable reads a file back into a fresh table so tests can compare it with the table in
 * memory.
 */
#pragma once
// The window with its engine built by hand (outputs and sample rate as a test needs them) and the
// preset file in the fixture's preset folder: what the preset tests start from.

#include "app/GenMain.h"
#include "presets/PresetFile.h"
#include "tests/window/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace quenthal::test {

class PresetWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is created before the window exists, so writes of preset.qth and last.qth
        // have a place to go.
        std::filesystem::create_directories(F.PresetFolder());
        BuildWindow();
    }

    // Also used after F.Destroy to start a second window, which finds the same preset folder and
    // preset file path.
    void BuildWindow() {
        W = &F.Build();
        W->Settings.stPresetFile = PresetPath();
        BuildEngine(2, 44100);
    }

    // The engine as a device choice leaves it: rate, outputs, fresh generator objects.
    void BuildEngine(int32_t outputs, int32_t sampleRate) {
        TGeneratorCore& core = W->Core();
        // Each setter is followed by its Changed call, and the sweep generator is recreated after
        // the new rate and output count are in place.
        core.SetSamplerate(sampleRate);
        core.SetChannelCount(outputs);
        core.ChannelCountChanged();
        core.RecreateSweepGen();
        // The rate is also given to the window, since preset loading checks frequencies against
        // the sample rate (see kMessage401).
        W->PresetSampleRate = sampleRate;
    }

    TGeneratorControls& C() { return W->Controls(); }
    TGeneratorCore& Core() { return W->Core(); }
    TListViewModel& List() { return C().rzListViewSpeichertasten; }
    tSpeichertasten& Table() { return W->PresetTables->PresetTable; }
    // Number 1 is element 0; there is no range check, so only numbers inside ArrSpeichertasten may
    // be passed.
    TSpeichertaste& Key(int number) { return Table().ArrSpeichertasten[static_cast<size_t>(number - 1)]; }
    std::string PresetPath() const { return F.PresetFolder() + "/preset.qth"; }

    // The table as the preset file holds it now.
    std::unique_ptr<tSpeichertasten> FileTable(const std::string& path) {
        // A fresh table, so nothing from the table in memory can leak into the comparison.
        auto table = std::make_unique<tSpeichertasten>();
        LoadPresetFile(path, *table);
        return table;
    }

    // Counts exact matches only: a message with any other wording is not counted.
    size_t CountMessages(const std::string& text) const {
        const auto texts = F.Dialogs.MessageTexts();
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
    }

    // Builds one output per inner list and one slot per frequency, and every slot gets the same
    // gain with dParam 1. For example, SineKey({{440, 880}, {60}}) gives two outputs, the first
    // with two slots.
    static TSpeichertaste SineKey(std::initializer_list<std::initializer_list<double>> frequenciesPerOutput,
                                  double gain = 0.5, double masterGain = 0.5) {
        TSpeichertaste key;
        key.dMasterGain = masterGain;
        key.bArrAnzahlAusgaenge = static_cast<uint8_t>(frequenciesPerOutput.size());
        size_t o = 0;
        for (const auto& frequencies : frequenciesPerOutput) {
            TOutputSetting& output = key.ArrOutput[o++];
            output.bSignalKind = SignalKind::Sine;
            output.bSlotCount = static_cast<uint8_t>(frequencies.size());
            size_t j = 0;
            for (double frequency : frequencies) {
                output.ArrSlot[j].dFrequency = frequency;
                output.ArrSlot[j].dGain = gain;
                output.ArrSlot[j].dParam = 1;
                ++j;
            }
        }
        return key;
    }

    // The slot is filled in field order: the start goes into dFrequency, then stop, gain and
    // duration. So SweepKey(20.5, 1000, 2.5, 0.5) is shown as "20,5Hz -1000Hz/-6dB 2,5s".
    static TSpeichertaste SweepKey(double start, double stop, double duration = 5, double gain = 0.5) {
        TSpeichertaste key;
        key.dMasterGain = 0.5;
        key.ArrOutput[0].bSignalKind = SignalKind::Sweep;
        key.ArrOutput[0].bSlotCount = 1;
        key.ArrOutput[0].ArrSlot[0] = {start, stop, gain, duration, 0};
        return key;
    }

    // Only output 1 is used, and its single slot carries just the gain. The kind tells pink from
    // white.
    static TSpeichertaste NoiseKey(uint8_t kind, double gain, double masterGain) {
        TSpeichertaste key;
        key.dMasterGain = masterGain;
        key.ArrOutput[0].bSignalKind = kind;
        key.ArrOutput[0].bSlotCount = 1;
        key.ArrOutput[0].ArrSlot[0].dGain = gain;
        return key;
    }

    // The key is first written into the table at that number, then loaded through the window's own
    // load path using the 0-based index. Key 10 is the default slot.
    void Apply(const TSpeichertaste& key, int number = 10) {
        Key(number) = key;
        W->LadeSignalAusSpeichertaste(static_cast<uint8_t>(number - 1), Table());
    }

    static constexpr const char* kMessage401 =
        "Frequency above sample rate limitation adjusted to 50% sample rate limit. Modify Preset setting or "
        "increase sample rate.";

    TWindowFixture F;
    // Stays null until BuildWindow runs; it points into F, which owns the window.
    TFmGenerator* W = nullptr;
};

}  // namespace quenthal::test
