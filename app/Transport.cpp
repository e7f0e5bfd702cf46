#include "app/Transport.h"

#include "app/GenMain.h"
#include "app/Language.h"
#include "app/NumberFormats.h"
#include "app/Utilities.h"
#include "app/WindowMessages.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace quenthal {

namespace {

// Stop lets the renderer fade out for this long before the stream stops.
constexpr int32_t kFadeOutWaitMs = 500;
// The start refuses smaller driver buffers.
constexpr uint32_t kMinimumBufferSize = 1000;

double GainToDb(double gain) { return 20.0 * std::log10(gain); }

// The spin buttons keep whole dB; silence (minus infinity) stays at the bottom of the range.
int32_t RoundedDb(double gain) {
    const double db = GainToDb(gain);
    if (std::isnan(db)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(db, -1000.0, 1000.0)));
}

}  // namespace

TTransport::TTransport(TFmGenerator& window) : G(window) {
    auto& C = G.Controls();
    C.sbStart.OnClick = [this] { G.sbStartClick(); };
    C.GuiTimer.OnTimer = [this] { G.GuiTimerTimer(); };
    C.RzPageControl1.OnChange = [this] { G.RzPageControl1PageChange(); };
}

void TTransport::EnableDeviceControls(bool enabled) {
    auto& C = G.Controls();
    C.cbSampleRates.SetEnabled(enabled);
    C.DriverCombo.SetEnabled(enabled);
    C.spASIOControl.SetEnabled(enabled);
    C.CbTimeLimit.SetEnabled(enabled);
}

void TTransport::StartStop(bool boStart) {
    auto& C = G.Controls();
    TAsioHost& host = G.ASIOHost();
    TGeneratorCore& core = G.Core();
    if (boStart) {
        // An end reported during the last run's fade-out is stale: left set, it would stop this start
        // at the next timer tick, whatever page plays. Cleared before anything here runs pending
        // events, since the transport timer may tick among them.
        core.SweepEnded.store(false);
        host.OpenDriver();
        host.Reset();
        host.SetSampleRate(core.Samplerate());
        EventPump().ProcessMessages(0);
        G.ShowASIOBufferundBurstlaenge();
        if (host.BufferSize() < kMinimumBufferSize) {
            ShowWindowMessage(TDialogKind::Warning,
                              TranslateText("Adjust the buffer size to 1024 or higher.", 312));
            host.CloseDriver();
            C.sbStart.SetDown(false);
            return;
        }
        G.ShowAllOutsmV(G.Settings.iUnit);
        core.GenerateAndStartSweep();
        core.FFadeGain.store(TGeneratorCore::kFadeInStartGain);
        core.FFadeDirection.store(TFadeDirection::fdUp);
        if (C.CbTimeLimit.Checked()) {
            // A burst starts at full level, on every page.
            core.FFadeDirection.store(TFadeDirection::fdNone);
            core.BurstRemaining.store(static_cast<int32_t>(host.BufferSize()) * core.BurstFrameCount);
            core.FFadeGain.store(1.0);
        }
        C.sbStart.SetCaption("Stop");
        host.SetActive(true);
        C.GuiTimer.SetEnabled(true);
        EnableDeviceControls(false);
        return;
    }
    core.FFadeDirection.store(TFadeDirection::fdDown);
    WaitMs(kFadeOutWaitMs);
    C.sbStart.SetCaption("Start");
    C.ProgressBar1.SetPosition(0);
    C.GuiTimer.SetEnabled(false);
    host.SetActive(false);
    host.CloseDriver();
    EnableDeviceControls(true);
}

void TTransport::sbStartClick() { StartStop(G.Controls().sbStart.Down()); }

void TTransport::GuiTimerTimer() {
    auto& C = G.Controls();
    TGeneratorCore& core = G.Core();
    C.GuiTimer.SetEnabled(false);
    // The sweep renderer asks for quicker ticks once a sweep has ended; the interval stays so.
    if (const int32_t interval = core.RequestedTimerInterval(); interval > 0) C.GuiTimer.SetInterval(interval);

    if (C.sbStart.Down()) {
        const int32_t position = C.ProgressBar1.Position();
        C.ProgressBar1.SetPosition(position >= C.ProgressBar1.Max() ? 0 : position + 1);
    }
    if (core.SweepEnded.exchange(false)) {
        if (C.cbSweepLoop.Checked()) {
            core.SweepGen->StartSweep();
        } else {
            C.sbStart.SetDown(false);
            G.sbStartClick();
        }
    }
    if (C.CbTimeLimit.Checked() && core.BurstRemaining.load() < 0) {
        // The burst has been cut: the interface goes idle while the host keeps playing silence.
        core.FFadeGain.store(0.0);
        C.sbStart.SetDown(false);
        C.sbStart.SetCaption("Start");
        C.ProgressBar1.SetPosition(0);
        EnableDeviceControls(true);
    }
    C.GuiTimer.SetEnabled(true);
}

void TTransport::InstallRendererOfVisiblePage() {
    auto& C = G.Controls();
    TGeneratorCore& core = G.Core();
    TAsioHost& host = G.ASIOHost();
    const TTabSheetModel* page = C.RzPageControl1.ActivePage();
    if (page == &C.tsWhite1) {
        host.SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchWhiteNoise32>(&core));
        C.StatusBar1.SetPanelText(1, TranslateText("White", 124));
        C.SeWhiteNoiseGain2.SetCaption(FormatFixed(GainToDb(core.FWhiteNoiseGain.load()), 3, 0));
    } else if (page == &C.tsPink1) {
        host.SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchPinkNoise32>(&core));
        C.StatusBar1.SetPanelText(1, TranslateText("Pink", 123));
        if (!core.FPinkNoise.empty() && core.FPinkNoise[0])
            C.SePinkNoiseGain2.SetCaption(FormatFixed(GainToDb(core.FPinkNoise[0]->Amplitude()), 3, 0));
    } else if (page == &C.tsSine1) {
        host.SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSine32>(&core));
        C.StatusBar1.SetPanelText(1, TranslateText("Sine", 120));
        G.TbVolumeLChange();
        G.CbSineChannelChange();
    } else if (page == &C.tsSweep1) {
        host.SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchSweep32>(&core));
        C.StatusBar1.SetPanelText(1, "Sweep");
        G.TbVolumeLChange();
        G.CbChannelSweepChange();
    } else if (page == &C.tsREct1) {
        host.SetOnBufferSwitch32(TBufferSwitchEvent32::Of<&TGeneratorCore::BufferSwitchRechteck32>(&core));
        C.StatusBar1.SetPanelText(1, TranslateText("Square", 121));
        G.TbVolumeLChange();
        G.cbchannelSquareChange();
    }
}

void TTransport::RzPageControl1PageChange() {
    auto& C = G.Controls();
    TGeneratorCore& core = G.Core();
    // No driver chosen yet: there is nothing to render.
    if (core.FSineOsc.empty()) return;
    if (C.sbStart.Down()) StartStop(false);
    InstallRendererOfVisiblePage();
    if (!core.FPinkNoise.empty() && core.FPinkNoise[0])
        C.RzSpinSePinkNoiseGain2.SetValue(RoundedDb(core.FPinkNoise[0]->Amplitude()));
    C.RzSpinSeWhiteNoiseGain2.SetValue(RoundedDb(core.FWhiteNoiseGain.load()));
    G.ShowAllOutsmV(G.Settings.iUnit);
    if (C.sbStart.Down()) StartStop(true);
}

// ---- TFmGenerator's entry points of the transport ----

void TFmGenerator::StartStop(bool boStart) { FTransport->StartStop(boStart); }
void TFmGenerator::sbStartClick() { FTransport->sbStartClick(); }
void TFmGenerator::GuiTimerTimer() { FTransport->GuiTimerTimer(); }
void TFmGenerator::RzPageControl1PageChange() { FTransport->RzPageControl1PageChange(); }

}  // namespace quenthal
