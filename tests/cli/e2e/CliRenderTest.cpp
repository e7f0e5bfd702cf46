// render of every signal kind, read back from the file: frequency and level per output, the fade-in
// at the start, and the file's size in whole blocks of the WAV File Writer. The writer runs free, so
// no block can be missed and the content checks are exact where the signal is.
#include "tests/cli/e2e/CliRun.h"
#include "tests/cli/e2e/WavReader.h"
#include "tests/e2e/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenthal::cli::test {
namespace {

using quenthal::test::GoertzelAmplitude;
using quenthal::test::Rms;

constexpr int kRate = 48000;
constexpr int kBlock = 1024;  // the writer's buffer
// After the fade-in (at most 10367 gain readings, at least one per sample) and whole cycles of
// every test frequency below: 0.5 s from 0.5 s on.
constexpr size_t kSteadyFrom = 24000, kSteadyLength = 24000;

double Db(double amplitude) { return 20 * std::log10(amplitude); }

class Render : public ::testing::Test {
protected:
    void SetUp() override { Folder.WriteQthIni("[System]\nSW=0\n"); }

    TWavFile RenderFile(std::vector<std::string> args, const std::string& name = "out.wav") {
        args.insert(args.begin(), {"render", "--out", Folder.Path(name)});
        const TRunResult run = Folder.Run(args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        LastRun = run;
        return ReadWav(Folder.Path(name));
    }
    double Level(const TWavFile& wav, int channel, double frequency) const {
        return GoertzelAmplitude(wav.Samples[channel].data() + kSteadyFrom, kSteadyLength, frequency, wav.SampleRate);
    }

    TCliFolder Folder;
    TRunResult LastRun;
};

TEST_F(Render, SinesPerOutputWithTheirLevelsTheFadeInAndTheFileSize) {
    const TWavFile wav = RenderFile({"--outputs", "3", "--seconds", "1", "--master", "0", "--json", "--sine",
                                     "1:1000@-6 2:3000@-20,500@-12.5"});
    ASSERT_TRUE(wav.Ok) << wav.Error;
    EXPECT_EQ(wav.Channels, 3);
    EXPECT_EQ(wav.SampleRate, kRate);
    EXPECT_TRUE(wav.Float);  // type 19, 32-bit float, is the default
    // Whole blocks: at least one second.
    const size_t blocks = (kRate + kBlock - 1) / kBlock;
    EXPECT_EQ(wav.Frames(), blocks * kBlock);
    EXPECT_EQ(wav.DataBytes, blocks * kBlock * 3 * 4);
    EXPECT_EQ(wav.FileBytes, wav.DataOffset + wav.DataBytes);

    EXPECT_NEAR(Db(Level(wav, 0, 1000)), -6, 0.05);
    EXPECT_LT(Level(wav, 0, 3000), 1e-4);
    EXPECT_NEAR(Db(Level(wav, 1, 3000)), -20, 0.05);
    EXPECT_NEAR(Db(Level(wav, 1, 500)), -12.5, 0.05);  // decimals go in as the display's text
    // An output the signal does not name is muted as the window's "Reset" mutes: both its sines at
    // 1000 Hz and -100 dBFS.
    EXPECT_NEAR(Level(wav, 2, 1000), 2e-5, 1e-7);

    // The fade-in from -90 dB: near silence at first, full level once it has run.
    float firstPeak = 0;
    for (size_t i = 0; i < 64; ++i) firstPeak = std::max(firstPeak, std::fabs(wav.Samples[0][i]));
    EXPECT_LT(firstPeak, 1e-3);
    EXPECT_LT(Rms(wav.Samples[0].data(), 1024), 0.5 * Rms(wav.Samples[0].data() + kSteadyFrom, 1024));

    EXPECT_NE(LastRun.Out.find("\"blocks\": " + std::to_string(blocks)), std::string::npos) << LastRun.Out;
    EXPECT_NE(LastRun.Out.find("\"driver\": \"WAV File Writer\""), std::string::npos) << LastRun.Out;
}

TEST_F(Render, AllOutputsThenOneOverriddenAndTheSampleTypes) {
    for (const char* type : {"16", "17", "18", "20"}) {
        const TWavFile wav = RenderFile({"--outputs", "4", "--type", type, "--seconds", "1", "--master", "0",
                                         "--sine", "all:1000@-10 3:2000@-3"});
        ASSERT_TRUE(wav.Ok) << type << ": " << wav.Error;
        EXPECT_EQ(wav.BitsPerSample, std::string(type) == "16" ? 16 : std::string(type) == "17" ? 24
                                     : std::string(type) == "18" ? 32 : 64);
        for (int channel : {0, 1, 3}) EXPECT_NEAR(Db(Level(wav, channel, 1000)), -10, 0.05) << type << " " << channel;
        EXPECT_NEAR(Db(Level(wav, 2, 2000)), -3, 0.05) << type;
        EXPECT_LT(Level(wav, 2, 1000), 1e-4) << type;
    }
}

TEST_F(Render, MasterGainAndRate) {
    const TWavFile wav = RenderFile({"--outputs", "1", "--rate", "96000", "--seconds", "1", "--master", "-12.5",
                                     "--sine", "1:1000@0"});
    ASSERT_TRUE(wav.Ok) << wav.Error;
    EXPECT_EQ(wav.SampleRate, 96000);
    EXPECT_NEAR(Db(GoertzelAmplitude(wav.Samples[0].data() + 48000, 48000, 1000, 96000)), -12.5, 0.05);
}

TEST_F(Render, SquareFrequencyLevelAndDutyRatio) {
    const TWavFile wav = RenderFile({"--outputs", "2", "--seconds", "1", "--master", "0", "--square",
                                     "1:1000@-6/25% 2:500@-12"});
    ASSERT_TRUE(wav.Ok) << wav.Error;
    for (int channel : {0, 1}) {
        const float* s = wav.Samples[channel].data() + kSteadyFrom;
        size_t high = 0, rising = 0;
        float peak = 0;
        for (size_t i = 0; i < kSteadyLength; ++i) {
            high += s[i] > 0;
            rising += i > 0 && s[i - 1] <= 0 && s[i] > 0;
            peak = std::max(peak, std::fabs(s[i]));
        }
        const double ratio = static_cast<double>(high) / kSteadyLength;
        EXPECT_NEAR(ratio, channel == 0 ? 0.25 : 0.5, 0.01) << channel;
        EXPECT_NEAR(static_cast<double>(rising), channel == 0 ? 500 : 250, 2) << channel;
        EXPECT_NEAR(Db(peak), channel == 0 ? -6 : -12, 0.1) << channel;
    }
}

TEST_F(Render, SweepRisesFromStartToStopOnEveryOutput) {
    const TWavFile wav = RenderFile({"--outputs", "2", "--seconds", "1", "--master", "0", "--sweep",
                                     "100-2000@-6/1", "--loop"});
    ASSERT_TRUE(wav.Ok) << wav.Error;
    auto risingIn = [&](double from, double to) {
        const auto* s = wav.Samples[0].data();
        size_t count = 0;
        for (size_t i = static_cast<size_t>(from * kRate) + 1; i < static_cast<size_t>(to * kRate); ++i)
            count += s[i - 1] <= 0 && s[i] > 0;
        return static_cast<double>(count);
    };
    // A logarithmic sweep: the crossing rate grows by the frequency ratio over the sweep.
    EXPECT_GT(risingIn(0.8, 0.9), 4 * risingIn(0.1, 0.2));
    EXPECT_GT(risingIn(0.1, 0.2), 5);
    float peak = 0;
    for (size_t i = kSteadyFrom; i < kSteadyFrom + kSteadyLength; ++i) peak = std::max(peak, std::fabs(wav.Samples[0][i]));
    EXPECT_NEAR(Db(peak), -6, 0.2);
    EXPECT_EQ(wav.Samples[0], wav.Samples[1]);  // one sweep for all outputs
}

TEST_F(Render, WhiteNoiseInBothDistributionsAndPinkNoise) {
    const TWavFile rectangular = RenderFile({"--outputs", "2", "--seconds", "1", "--master", "0", "--white", "-12"}, "w.wav");
    const TWavFile triangular =
        RenderFile({"--outputs", "2", "--seconds", "1", "--master", "0", "--white", "-12", "--triangular"}, "t.wav");
    const TWavFile pink = RenderFile({"--outputs", "2", "--seconds", "1", "--master", "0", "--pink", "-12"}, "p.wav");
    ASSERT_TRUE(rectangular.Ok && triangular.Ok && pink.Ok);
    const double g = std::pow(10.0, -12 / 20.0);
    auto steadyRms = [](const TWavFile& wav) { return Rms(wav.Samples[0].data() + kSteadyFrom, kSteadyLength); };
    auto peak = [](const TWavFile& wav) {
        float p = 0;
        for (size_t i = kSteadyFrom; i < kSteadyFrom + kSteadyLength; ++i) p = std::max(p, std::fabs(wav.Samples[0][i]));
        return static_cast<double>(p);
    };
    // Rectangular: uniform within +-g, so its RMS is g / sqrt(3); triangular is narrower.
    EXPECT_NEAR(steadyRms(rectangular), g / std::sqrt(3.0), 0.05 * g);
    EXPECT_LE(peak(rectangular), g * 1.0001);
    EXPECT_LE(peak(triangular), g * 1.0001);
    EXPECT_GT(steadyRms(rectangular), 1.2 * steadyRms(triangular));
    // White noise changes fast from sample to sample, pink noise slowly.
    auto differenceRatio = [&](const TWavFile& wav) {
        std::vector<float> differences;
        for (size_t i = kSteadyFrom; i < kSteadyFrom + kSteadyLength; ++i)
            differences.push_back(wav.Samples[0][i] - wav.Samples[0][i - 1]);
        return Rms(differences.data(), differences.size()) / steadyRms(wav);
    };
    EXPECT_GT(differenceRatio(rectangular), 1.2);
    EXPECT_LT(differenceRatio(pink), 0.7);
    EXPECT_GT(steadyRms(pink), 0.01);
}

TEST_F(Render, PresetKeyPlaysWhatItsDetailsSay) {
    // Factory key 1: master -6 dB, output 1 at 1000 Hz -3 dB, output 2 at 2000 Hz -6 dB.
    const TRunResult list = Folder.Run({"presets"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    ASSERT_NE(list.Out.find("-6.0dB: Out 1:1000Hz/-3dB 2:2000Hz/-6dB"), std::string::npos) << list.Out;

    const TWavFile preset = RenderFile({"--outputs", "2", "--seconds", "1", "--preset", "1"}, "preset.wav");
    const TWavFile typed = RenderFile({"--outputs", "2", "--seconds", "1", "--master", "-6", "--sine",
                                       "1:1000@-3 2:2000@-6"}, "typed.wav");
    ASSERT_TRUE(preset.Ok && typed.Ok);
    EXPECT_NEAR(Db(Level(preset, 0, 1000)), -9, 0.05);
    EXPECT_NEAR(Db(Level(preset, 1, 2000)), -12, 0.05);
    // The key's apply and the same values typed by hand play the same samples, fade-in included.
    ASSERT_EQ(preset.Frames(), typed.Frames());
    double worst = 0;
    for (int channel : {0, 1})
        for (size_t i = 0; i < preset.Frames(); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(preset.Samples[channel][i] - typed.Samples[channel][i])));
    EXPECT_LT(worst, 1e-6);
}

TEST_F(Render, PresetWithTwoSinesPerOutput) {
    // Factory key 2: 60 Hz at -3 dB and 7000 Hz at -15 dB on outputs 1 and 2, master -6 dB.
    const TWavFile wav = RenderFile({"--outputs", "2", "--seconds", "1", "--preset", "2"});
    ASSERT_TRUE(wav.Ok) << wav.Error;
    for (int channel : {0, 1}) {
        EXPECT_NEAR(Db(Level(wav, channel, 60)), -9, 0.05) << channel;
        EXPECT_NEAR(Db(Level(wav, channel, 7000)), -21, 0.05) << channel;
    }
}

}  // namespace
}  // namespace quenthal::cli::test
