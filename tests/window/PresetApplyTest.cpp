// Applying a memory key to the engine and capturing the engine into a key. The master gain is
// checked as the slider's position: the slider's change handling (the master-gain part) turns it
// into FMainGainL.

#include "app/PresetApply.h"
#include "tests/window/PresetTestFixture.h"

#include <cmath>
#include <limits>

namespace quenthal::test {
namespace {

using PresetApplyTest = PresetWindowTest;

// Returns the sine's frequency as the float it is played with, which is why the checks compare it
// against float values.
float SineFrequency(TGeneratorCore& core, size_t output, size_t sine) { return core.FSineOsc[output][sine].Frequency(); }

TEST_F(PresetApplyTest, SineFrequenciesAreHeldAtHalfTheSampleRateWithOneMessage) {
    struct TCase {
        double stored;
        float played;
        size_t messages;
    };
    // The limit 22050 is half of 44100. 22049.5 passes unchanged, and 1e300 is held at the limit
    // rather than becoming an infinite float.
    const TCase cases[] = {{30000, 22050, 1}, {22050, 22050, 0}, {22049.5, 22049.5f, 0}, {1e300, 22050, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // The count is taken before each apply so that only this apply's messages are counted.
        const size_t before = CountMessages(kMessage401);
        // Two outputs of two sines each, all limited or none: the message comes at most once.
        Apply(SineKey({{c.stored, c.stored}, {c.stored, 1000}}));
        EXPECT_EQ(SineFrequency(Core(), 0, 0), c.played);
        EXPECT_EQ(SineFrequency(Core(), 0, 1), c.played);
        EXPECT_EQ(SineFrequency(Core(), 1, 0), c.played);
        // Output 2's 1000 Hz sine lies under the limit in every case and is never changed.
        EXPECT_EQ(SineFrequency(Core(), 1, 1), 1000.0f);
        EXPECT_EQ(CountMessages(kMessage401) - before, c.messages);
    }
    // Exactly two boxes: one each for the 30000 and 1e300 cases.
    EXPECT_EQ(F.Dialogs.Records().size(), 2u);  // no other box
}

TEST_F(PresetApplyTest, SineKeySetsCountAmplitudesPageAndMasterSlider) {
    C().RzPageControl1.SetActivePage(C().tsWhite1);
    // Three sines per output at amplitude 0.25, with a master gain of 0.5; -200·log10(0.5) ≈ 60.2,
    // which rounds to slider position 60.
    TSpeichertaste key = SineKey({{100, 200, 300}, {400, 500, 600}}, 0.25, 0.5);
    Apply(key);
    EXPECT_EQ(Core().SineCount(), 3);
    EXPECT_EQ(C().SeSineCount.Value(), 3);
    ASSERT_EQ(Core().FSineOsc.size(), 2u);
    ASSERT_EQ(Core().FSineOsc[1].size(), 3u);
    EXPECT_EQ(SineFrequency(Core(), 1, 2), 600.0f);
    EXPECT_EQ(Core().FSineOsc[0][1].Amplitude(), 0.25);
    EXPECT_EQ(C().TbVolumeL.Position(), 60);
    // Applying a sine key switches from the white page to the sine page.
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsSine1);
    EXPECT_TRUE(F.Dialogs.MessageTexts().empty());
}

TEST_F(PresetApplyTest, SlotCountIsReadAsOneToTen) {
    struct TCase {
        uint8_t stored;
        int32_t engine;
        int32_t control;
    };
    // A stored 0 is read as 1 and 12 as 10. The engine takes the count as given, while the
    // window's control stops at 3.
    for (const TCase c : {TCase{0, 1, 1}, TCase{12, 10, 3}, TCase{5, 5, 3}}) {
        SCOPED_TRACE(int(c.stored));
        TSpeichertaste key = SineKey({{1000}, {2000}});
        key.ArrOutput[0].bSlotCount = c.stored;
        Apply(key);
        EXPECT_EQ(Core().SineCount(), c.engine);
        EXPECT_EQ(Core().FSineOsc[0].size(), static_cast<size_t>(c.engine));
        // The window's own control shows at most three sines; a preset may hold more.
        EXPECT_EQ(C().SeSineCount.Value(), c.control);
    }
}

TEST_F(PresetApplyTest, FourOutputKeyOnTwoOutputEngineSetsOutputsOneAndTwo) {
    // Outputs 3 and 4 of the key are ignored, and the engine keeps its two outputs.
    Apply(SineKey({{110}, {220}, {330}, {440}}));
    ASSERT_EQ(Core().FSineOsc.size(), 2u);
    EXPECT_EQ(SineFrequency(Core(), 0, 0), 110.0f);
    EXPECT_EQ(SineFrequency(Core(), 1, 0), 220.0f);
    EXPECT_EQ(Core().ChannelCount(), 2);
}

TEST_F(PresetApplyTest, KeyWithoutOutputsShowsKeysErrorAndStillSetsMasterPageAndBurst) {
    C().RzPageControl1.SetActivePage(C().tsPink1);
    TSpeichertaste key = SineKey({{5000}}, 0.5, 0.25);
    // With no outputs the key's slots are not applied, but the master gain of 0.25 (-200·log10
    // 0.25 ≈ 120.4, giving position 120), the sine page and the burst are still set.
    key.bArrAnzahlAusgaenge = 0;
    // dParam of the first slot is read as the burst length, and an iFlag of 1 turns on the time
    // limit.
    key.ArrOutput[0].ArrSlot[0].dParam = 7;
    key.ArrOutput[0].ArrSlot[0].iFlag = 1;
    Apply(key);
    EXPECT_EQ(CountMessages("keys error -1"), 1u);
    EXPECT_EQ(F.Dialogs.Records().back().Message.Kind, TDialogKind::Plain);
    EXPECT_EQ(SineFrequency(Core(), 0, 0), 1000.0f);  // untouched
    EXPECT_EQ(C().TbVolumeL.Position(), 120);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsSine1);
    EXPECT_EQ(Core().BurstFrameCount, 7);
    EXPECT_TRUE(C().CbTimeLimit.Checked());
}

TEST_F(PresetApplyTest, BurstLengthIsRoundedHalfToEvenAndKeptWithinTheBurstRange) {
    struct TCase {
        double stored;
        int32_t burst;
    };
    // The burst is kept within 1 to 99: 0.4 rounds to 0 and is raised to 1, 2.5 rounds to 2, 3.5
    // rounds to 4, and 1e12 is held at 99.
    for (const TCase c : {TCase{0, 1}, TCase{-3, 1}, TCase{0.4, 1}, TCase{2.5, 2}, TCase{3.5, 4}, TCase{7, 7},
                          TCase{1e12, 99}}) {
        SCOPED_TRACE(c.stored);
        TSpeichertaste key = SineKey({{1000}, {1000}});
        key.ArrOutput[0].ArrSlot[0].dParam = c.stored;
        Apply(key);
        EXPECT_EQ(Core().BurstFrameCount, c.burst);
        EXPECT_EQ(C().RzSpinBurstSec.Value(), c.burst);
        EXPECT_EQ(C().RzLEDBurstSec.Caption(), std::to_string(c.burst));
        EXPECT_FALSE(C().CbTimeLimit.Checked());
    }
}

TEST_F(PresetApplyTest, SweepCorrections) {
    struct TCase {
        int32_t rate;
        double start, stop, duration;
        int32_t playedStart, playedStop;
        double playedDuration;
        size_t messages;
    };
    const TCase cases[] = {
        {32000, 20, 20000, 5, 20, 16000, 5, 1},   // stop held at half the rate
        {44100, 5000, 3000, 5, 2990, 3000, 5, 0}, // stop below start
        {44100, 5000, 0, 5, 100, 1000, 5, 0},     // no stop
        {44100, 20, 20000, 0.4, 20, 20000, 1, 0}, // too short
        {44100, 20.5, 99.5, 12, 20, 100, 12, 0},  // whole Hz, half to even
        {44100, 20, 20000, 1e9, 20, 20000, 30, 0},// longer than the slider
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.stop));
        // The sample rate is set before each apply; the 32000 case shows that the stop limit
        // follows it (16000) rather than a fixed 22050.
        W->PresetSampleRate = c.rate;
        const size_t before = CountMessages(kMessage401);
        Apply(SweepKey(c.start, c.stop, c.duration, 0.125));
        const TSweepLog& sweep = *Core().SweepGen;
        EXPECT_EQ(sweep.StartFrequenz(), c.playedStart);
        EXPECT_EQ(sweep.StopFrequenz(), c.playedStop);
        EXPECT_EQ(sweep.Duration(), c.playedDuration);
        EXPECT_EQ(sweep.Amplitude(), 0.125);
        EXPECT_EQ(CountMessages(kMessage401) - before, c.messages);
        // The duration slider holds whole seconds, and the label prints them as "t=<n>s".
        EXPECT_EQ(C().trSweepDurationSec.Position(), static_cast<int32_t>(c.playedDuration));
        EXPECT_EQ(C().lbSweepDuration.Caption(), "t=" + std::to_string(static_cast<int>(c.playedDuration)) + "s");
        EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsSweep1);
    }
}

TEST_F(PresetApplyTest, SweepLoopOnlyForTagOne) {
    // Only a tag of exactly 1 turns on the loop; 0, 2 and -1 all leave it off, both in the engine
    // and on the check box.
    for (const int32_t tag : {1, 0, 2, -1}) {
        TSpeichertaste key = SweepKey(20, 20000);
        key.iTag = tag;
        Apply(key);
        EXPECT_EQ(Core().SweepGen->Loop(), tag == 1) << tag;
        EXPECT_EQ(C().cbSweepLoop.Checked(), tag == 1) << tag;
    }
}

TEST_F(PresetApplyTest, SquareKeySetsEveryCoveredOutputAndLimits) {
    TSpeichertaste key;
    key.dMasterGain = 1.0;
    key.bArrAnzahlAusgaenge = 2;
    for (size_t o = 0; o < 2; ++o) {
        key.ArrOutput[o].bSignalKind = SignalKind::Square;
        key.ArrOutput[o].bSlotCount = 1;
        // The third slot value becomes the gain and the fourth the ratio, as the checks below
        // show. Output 2's 30000 Hz is held at 22050 with one message.
        key.ArrOutput[o].ArrSlot[0] = {o == 0 ? 440.0 : 30000.0, 0, 0.3, 0.25, 0};
    }
    Apply(key);
    EXPECT_EQ(Core().SquareOsc[0].Frequency(), 440.0);
    EXPECT_EQ(Core().SquareOsc[1].Frequency(), 22050.0);
    EXPECT_EQ(Core().SquareOsc[1].Gain(), 0.3);
    EXPECT_EQ(Core().SquareOsc[1].Ratio(), 0.25);
    EXPECT_EQ(CountMessages(kMessage401), 1u);
    // A master gain of 1.0 puts the slider at the top, position 0, and the square page is shown.
    EXPECT_EQ(C().TbVolumeL.Position(), 0);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsREct1);
}

TEST_F(PresetApplyTest, NoiseKeysSetTheirGainExactlyAndTheMasterSlider) {
    Apply(NoiseKey(SignalKind::White, 0.25, 0.5));
    EXPECT_EQ(Core().FWhiteNoiseGain.load(), 0.25);
    EXPECT_EQ(C().TbVolumeL.Position(), 60);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsWhite1);

    Apply(NoiseKey(SignalKind::Pink, 0.125, 0.1));
    EXPECT_EQ(Core().FPinkNoise[0]->Amplitude(), 0.125);
    // A master gain of 0.1 gives -200·log10(0.1) = 200.
    EXPECT_EQ(C().TbVolumeL.Position(), 200);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsPink1);
}

TEST_F(PresetApplyTest, MasterSliderPositionFromGain) {
    struct TCase {
        double gain;
        int32_t position;
    };
    // The position is -200·log10(gain), rounded and kept within 0 to 900: 0.99 gives 0.87, which
    // rounds to 1, and 1e-5 gives 1000, which is held at 900. A gain of 1.0 or above gives 0, and
    // a gain of 0 or below gives 900.
    for (const TCase c : {TCase{0.5, 60}, TCase{1.0, 0}, TCase{4.0, 0}, TCase{0.99, 1}, TCase{0.1, 200},
                          TCase{1e-5, 900}, TCase{0.0, 900}, TCase{-0.5, 900}}) {
        EXPECT_EQ(MasterSliderPositionForGain(c.gain), c.position) << c.gain;
    }
}

TEST_F(PresetApplyTest, KeyWithValuesThatAreNotNumbersIsRefusedBeforeTheEngine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TSpeichertaste nanSine = SineKey({{nan}, {1000}});
    TSpeichertaste negativeSine = SineKey({{-440}, {1000}});
    TSpeichertaste infMaster = NoiseKey(SignalKind::White, 0.25, inf);
    TSpeichertaste nanSweep = SweepKey(20, 20000, nan);
    TSpeichertaste infSquare;
    infSquare.dMasterGain = 0.5;
    infSquare.bArrAnzahlAusgaenge = 1;
    infSquare.ArrOutput[0].bSignalKind = SignalKind::Square;
    infSquare.ArrOutput[0].ArrSlot[0] = {1000, 0, inf, 0.5, 0};

    C().RzPageControl1.SetActivePage(C().tsPink1);
    C().TbVolumeL.SetPosition(123);
    const int32_t sweepStart = Core().SweepGen->StartFrequenz();
    // Each bad key is stored as key 10 and loaded through index 9. It must raise exactly one error
    // box naming "Preset 10" and leave the table's bytes unchanged.
    for (const TSpeichertaste* key : {&nanSine, &negativeSine, &infMaster, &nanSweep, &infSquare}) {
        const size_t boxes = F.Dialogs.Records().size();
        Key(10) = *key;
        // Compared as file bytes: NaN never equals itself.
        const std::string before = PresetFileBytes(Table());
        W->LadeSignalAusSpeichertaste(9, Table());
        ASSERT_EQ(F.Dialogs.Records().size(), boxes + 1);
        EXPECT_EQ(F.Dialogs.Records().back().Message.Kind, TDialogKind::Error);
        EXPECT_NE(F.Dialogs.Records().back().Message.stText.find("Preset 10"), std::string::npos);
        EXPECT_EQ(PresetFileBytes(Table()), before);
    }
    // The engine, the slider and the page are all still as they were before the five refused keys.
    EXPECT_EQ(SineFrequency(Core(), 0, 0), 1000.0f);
    EXPECT_EQ(Core().FWhiteNoiseGain.load(), 1.0);
    EXPECT_EQ(Core().SquareOsc[0].Gain(), TGeneratorCore::kNewGeneratorGain);
    EXPECT_EQ(Core().SweepGen->StartFrequenz(), sweepStart);
    EXPECT_EQ(C().TbVolumeL.Position(), 123);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsPink1);
}

TEST_F(PresetApplyTest, FreeKeyAndEngineWithoutOutputsChangeNothing) {
    C().RzPageControl1.SetActivePage(C().tsPink1);
    C().TbVolumeL.SetPosition(123);
    TSpeichertaste freeKey = SineKey({{300}, {300}});
    // A first output of kind Free makes the whole apply a no-op.
    freeKey.ArrOutput[0].bSignalKind = SignalKind::Free;
    Apply(freeKey);
    EXPECT_EQ(SineFrequency(Core(), 0, 0), 1000.0f);
    EXPECT_EQ(C().TbVolumeL.Position(), 123);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsPink1);

    // With zero channels the noise key is not applied either, and no message is shown.
    Core().SetChannelCount(0);
    Core().ChannelCountChanged();
    Apply(NoiseKey(SignalKind::White, 0.25, 0.5));
    EXPECT_EQ(Core().FWhiteNoiseGain.load(), 1.0);
    EXPECT_EQ(C().RzPageControl1.ActivePage(), &C().tsPink1);
    EXPECT_TRUE(F.Dialogs.MessageTexts().empty());
}

TEST_F(PresetApplyTest, CaptureOfSixtyFourOutputsStoresThirtyTwo) {
    // 64 outputs at 48000 Hz: capture keeps only outputs 1 to 32, so output 33's 3200 Hz is not
    // stored.
    BuildEngine(64, 48000);
    Core().SetSineFrequency(31, 0, 3100.0f);
    Core().SetSineFrequency(32, 0, 3200.0f);
    Core().SetSquareFrequency(31, 310.0);
    TSpeichertaste& key = Key(12);
    // Capture index 11 fills Key(12); the index is 0-based where Key is 1-based.
    CaptureSignalKind(*W, SignalKind::Sine, 11, Table(), "many");
    EXPECT_EQ(key.bArrAnzahlAusgaenge, 32);
    EXPECT_EQ(key.ArrOutput[31].ArrSlot[0].dFrequency, 3100.0);
    EXPECT_EQ(key.ArrOutput[31].ArrSlot[0].dGain, TGeneratorCore::kNewGeneratorGain);
    EXPECT_EQ(key.ArrOutput[31].bSignalKind, SignalKind::Sine);
    EXPECT_EQ(key.iASIOSamplerate, 48000);
    EXPECT_EQ(key.stTextSpeichertaste, "many");

    CaptureSignalKind(*W, SignalKind::Square, 12, Table(), "squares");
    EXPECT_EQ(Key(13).bArrAnzahlAusgaenge, 32);
    EXPECT_EQ(Key(13).ArrOutput[31].ArrSlot[0].dFrequency, 310.0);
    EXPECT_EQ(Key(13).ArrOutput[31].bSignalKind, SignalKind::Square);
}

TEST_F(PresetApplyTest, CaptureWritesOnlyItsKindsFields) {
    TSpeichertaste& key = Key(5);
    key.bArrAnzahlAusgaenge = 7;
    key.iTag = 42;
    key.ArrOutput[1].ArrSlot[0].dFrequency = 777;
    // The engine's 0.25 is not used; capture reads the "-12" caption, so the stored gain is
    // 10^(-12/20).
    Core().FWhiteNoiseGain = 0.25;
    C().SeWhiteNoiseGain2.SetCaption("-12");
    CaptureSignalKind(*W, SignalKind::White, 4, Table(), "White");
    // The white gain comes from its display, in dB.
    EXPECT_EQ(key.ArrOutput[0].ArrSlot[0].dGain, std::pow(10.0, -12.0 / 20.0));
    EXPECT_EQ(key.ArrOutput[0].bSignalKind, SignalKind::White);
    EXPECT_EQ(key.bArrAnzahlAusgaenge, 7);
    EXPECT_EQ(key.iTag, 42);
    EXPECT_EQ(key.ArrOutput[1].ArrSlot[0].dFrequency, 777);
    EXPECT_EQ(key.dMasterGain, 1.0);

    // A display of -1000 dB is stored as a gain of 0.
    C().SeWhiteNoiseGain2.SetCaption("-1000");
    CaptureSignalKind(*W, SignalKind::White, 4, Table(), "White");
    EXPECT_EQ(key.ArrOutput[0].ArrSlot[0].dGain, 0.0);

    // Sweep capture writes the loop state as iTag 1 and still leaves the output count at 7.
    Core().SweepGen->SetLoop(true);
    CaptureSignalKind(*W, SignalKind::Sweep, 4, Table(), "Sweep");
    EXPECT_EQ(key.iTag, 1);
    EXPECT_EQ(key.bArrAnzahlAusgaenge, 7);
}

TEST_F(PresetApplyTest, SineCaptureAndApplyRoundTrip) {
    Core().SetSineCount(2);
    Core().SineCountChanged();
    C().SeSineCount.SetValue(2);
    Core().SetSineFrequency(1, 1, 12345.5f);
    Core().SetSineAmplitude(1, 1, 0.125);
    // The burst spin and the time-limit check are captured into the slots: dParam 17 and iFlag 1
    // in output 2's second slot.
    C().RzSpinBurstSec.SetValue(17);
    C().CbTimeLimit.SetChecked(true);
    CaptureSignalKind(*W, SignalKind::Sine, 0, Table(), "Sine");
    EXPECT_EQ(Key(1).ArrOutput[1].ArrSlot[1].dParam, 17.0);
    EXPECT_EQ(Key(1).ArrOutput[1].ArrSlot[1].iFlag, 1);

    // The rebuilt engine and the cleared check box show that the load itself restores the
    // frequency, the amplitude, the burst and the time limit.
    BuildEngine(2, 44100);  // fresh oscillators
    C().CbTimeLimit.SetChecked(false);
    W->LadeSignalAusSpeichertaste(0, Table());
    EXPECT_EQ(SineFrequency(Core(), 1, 1), 12345.5f);
    EXPECT_EQ(Core().FSineOsc[1][1].Amplitude(), 0.125);
    EXPECT_EQ(Core().BurstFrameCount, 17);
    EXPECT_TRUE(C().CbTimeLimit.Checked());
}

}  // namespace
}  // namespace quenthal::test
