#include "app/DeviceChoice.h"

#include "app/GenMain.h"
#include "app/Language.h"
#include "app/NumberFormats.h"
#include "app/ViewContract.h"
#include "app/WindowMessages.h"

#include <array>
#include <cmath>
#include <exception>
#include <string>

namespace quenthal {

namespace {

// The only rates the window offers, whatever else a driver supports.
constexpr std::array<int32_t, 4> kOfferedRates = {44100, 48000, 96000, 192000};
// The rate the engine falls back to when no usable rate was found.
constexpr int32_t kFallbackRate = 44100;

}  // namespace

TDeviceChoice::TDeviceChoice(TFmGenerator& window)
    : G(window), FGuiThread(std::this_thread::get_id()), FAlive(std::make_shared<std::atomic<bool>>(true)) {
    auto& C = G.Controls();
    C.DriverCombo.OnChange = [this] { G.DriverComboChange(); };
    C.cbSampleRates.OnChange = [this] { G.cbSampleRatesChange(); };
    C.spASIOControl.OnClick = [this] { G.spASIOControlClick(); };
}

TDeviceChoice::~TDeviceChoice() { FAlive->store(false); }

void TDeviceChoice::SelectDriver(int32_t index) {
    TAsioHost& host = G.ASIOHost();
    if (host.DriverIndex() == index) {
        // The host keeps its index after the choice closed the driver: choosing the same driver
        // again must open it for the checks below, not find it closed.
        if (!host.DriverOpen()) host.OpenDriver();
        return;
    }
    host.SetDriverIndex(index);
}

int32_t TDeviceChoice::SaneHostRate(int32_t asked) const {
    const double rate = G.ASIOHost().SampleRate();
    if (!std::isfinite(rate) || rate < 1.0 || rate > 1048575.0) return asked;
    return static_cast<int32_t>(std::nearbyint(rate));
}

bool TDeviceChoice::SetASIOInterface(const std::string& stASIODriverArgument) {
    // A copy: the caller may hand in the driver list's own text, which refilling the list clears.
    const std::string stASIODriver = stASIODriverArgument;
    auto& C = G.Controls();
    TAsioHost& host = G.ASIOHost();
    TGeneratorCore& core = G.Core();

    C.sbStart.SetEnabled(false);
    bool failed = false;

    C.DriverCombo.SetItems(host.DriverList());
    if (C.DriverCombo.Items().empty()) {
        ShowWindowMessage(TDialogKind::Error, "No ASIO Driver present! Application terminated!");
        C.Form.RequestTerminate();
    }

    int32_t index = C.DriverCombo.IndexOf(stASIODriver);
    if (index < 0 && !C.DriverCombo.Items().empty()) index = 0;

    if (index < 0) {
        ShowWindowMessage(TDialogKind::Information,
                          TranslateText("Select an audio interface (Error Driver) ", 305) + stASIODriver);
    } else {
        try {
            SelectDriver(index);
        } catch (...) {
            // Whatever the driver or its module threw: the interface is not usable.
            core.SetSamplerate(kFallbackRate);
            G.PresetSampleRate = kFallbackRate;
            ShowWindowMessage(TDialogKind::Error, TranslateText("Pre selected audio interface not connected", 303) +
                                                      " <" + stASIODriver + "> " +
                                                      TranslateText("Connect the interface or select another", 304));
            C.lbASIOControl.SetCaption(stASIODriver + TranslateText(" disabled!", 307));
            return true;
        }
        C.DriverCombo.SetItemIndex(index);
        ShowASIOBufferundBurstlaenge();
    }

    bool anyRate = false;
    try {
        anyRate = FillSampleRates();
    } catch (...) {
        anyRate = false;  // a driver that throws on the question accepts nothing
    }
    int32_t rateIndex = -1;
    if (anyRate) {
        rateIndex = C.cbSampleRates.IndexOf(G.Settings.stSR);
        if (rateIndex < 0) {
            rateIndex = 0;
            ShowWindowMessage(TDialogKind::Information, TranslateText("Check sample rate", 306));
        }
    }

    int32_t rate = 0;
    if (anyRate) {
        C.cbSampleRates.SetItemIndex(rateIndex);
        rate = std::stoi(C.cbSampleRates.Text());
        try {
            host.SetSampleRate(rate);
        } catch (...) {
            anyRate = false;  // a driver that refuses to be set has no usable rate
        }
    }
    if (!anyRate) {
        core.SetSamplerate(kFallbackRate);
        ShowWindowMessage(TDialogKind::Information,
                          TranslateText("Select an other audio interface (SampleRate issue)", 308));
        return true;
    }
    const int32_t hostRate = SaneHostRate(rate);
    G.PresetSampleRate = hostRate;
    core.SetSamplerate(hostRate);

    const int32_t outputs = host.OutputChannelCount();
    if (outputs <= 0) {
        ShowWindowMessage(TDialogKind::Error, TranslateText("No output channels detected!", 309),
                          {TDialogButton::Cancel});
        C.sbStart.SetCaption(TranslateText("No outputs", 310));
        C.sbStart.SetEnabled(false);
        C.rzListViewSpeichertasten.SetEnabled(false);
        C.lbChannelsOut.SetCaption(TranslateText("Error", 311));
        return failed;
    }

    core.SetChannelCount(outputs);
    C.lbChannelsOut.SetCaption(std::to_string(outputs));
    core.ChannelCountChanged();
    G.ChannelCountChangedView();
    SetSampleRate(static_cast<uint8_t>(C.cbSampleRates.ItemIndex()));
    std::vector<std::string> numbers;
    for (int32_t k = 1; k <= outputs; ++k) numbers.push_back(std::to_string(k));
    C.CbChannelSine.SetItems(numbers);
    C.cbchannelSquare.SetItems(numbers);
    C.CbChannelSine.SetItemIndex(0);
    C.cbchannelSquare.SetItemIndex(0);
    C.sbStart.SetEnabled(true);
    return failed;
}

bool TDeviceChoice::FillSampleRates() {
    auto& C = G.Controls();
    C.cbSampleRates.Clear();
    for (int32_t rate : kOfferedRates)
        if (G.ASIOHost().CanSampleRate(rate) == 0) C.cbSampleRates.AddItem(std::to_string(rate));
    return !C.cbSampleRates.Items().empty();
}

void TDeviceChoice::DriverComboChange() {
    auto& C = G.Controls();
    C.sbStart.SetEnabled(false);
    const std::string picked = C.DriverCombo.Text();
    G.LastSettingBlocked = SetASIOInterface(picked);
    G.iniWrite();
    G.RzPageControl1PageChange();
    C.rzListViewSpeichertasten.SetEnabled(true);
    C.sbStart.SetCaption("Start");
    C.sbStart.SetEnabled(true);
}

void TDeviceChoice::SetSampleRate(uint8_t /*bCBIndex: the list's text decides*/) {
    auto& C = G.Controls();
    TAsioHost& host = G.ASIOHost();
    C.sbStart.SetEnabled(false);
    const std::string text = C.cbSampleRates.Text();
    if (C.cbSampleRates.IndexOf(text) < 0) {
        ShowWindowMessage(TDialogKind::Warning, TranslateText("Sample rate not supported!", 316));
        return;
    }
    const int32_t rate = std::stoi(text);
    host.OpenDriver();
    host.Reset();
    if (host.CanSampleRate(rate) != 0) {
        ShowWindowMessage(TDialogKind::Warning, TranslateText("Sample rate not supported!", 316));
        host.CloseDriver();
        return;
    }
    host.CloseDriver();
    G.Core().SetSamplerate(rate);
    G.PresetSampleRate = rate;
    ASIOHostSampleRateChanged();
    C.sbStart.SetEnabled(true);
}

void TDeviceChoice::cbSampleRatesChange() {
    SetSampleRate(static_cast<uint8_t>(G.Controls().cbSampleRates.ItemIndex()));
}

void TDeviceChoice::ASIOHostSampleRateChanged() {
    const bool onGuiThread = std::this_thread::get_id() == FGuiThread;
    if (onGuiThread) {
        struct TRefresh {
            TDeviceChoice& Self;
            ~TRefresh() { Self.ShowASIOBufferundBurstlaenge(); }
        } refreshAfterwards{*this};
        // The engine takes its lock for the whole update and releases it when a step throws.
        G.Core().UpdateSamplerate();
        return;
    }
    // On a driver thread: the labels belong to the GUI thread, and an error has no caller here.
    std::string error;
    try {
        G.Core().UpdateSamplerate();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown error";
    }
    try {
        G.Environment().Host.GuiQueue.Post([this, alive = FAlive, error] {
            if (!alive->load()) return;
            ShowASIOBufferundBurstlaenge();
            if (!error.empty()) ShowDefaultErrorDisplay(error);
        });
    } catch (...) {
        // Nothing to post with: the labels show the new rate at the next refresh.
    }
}

void TDeviceChoice::ShowASIOBufferundBurstlaenge() {
    auto& C = G.Controls();
    const TAsioHost& host = G.ASIOHost();
    const int32_t rate = G.Core().Samplerate();
    // Before a rate is known the duration would be meaningless; the label keeps what it shows.
    if (rate > 0) {
        const double ms = static_cast<double>(G.Core().BurstFrameCount) / rate * host.BufferSize() * 1000.0;
        C.lb_timelimit_ms.SetCaption(FormatFixed(ms, 4, 1) + "ms");
    }
    C.lbASIOControl.SetCaption("ASIO Buffer " + std::to_string(host.BufferSize()) + " / " +
                               std::to_string(host.BufferMinimum()) + "-" + std::to_string(host.BufferMaximum()));
}

void TDeviceChoice::spASIOControlClick() {
    TAsioHost& host = G.ASIOHost();
    host.OpenDriver();
    host.ControlPanel();
    host.CloseDriver();
}

// ---- TFmGenerator's entry points of the device choice ----

bool TFmGenerator::SetASIOInterface(const std::string& stASIODriver) {
    return FDeviceChoice->SetASIOInterface(stASIODriver);
}
bool TFmGenerator::FillSampleRates() { return FDeviceChoice->FillSampleRates(); }
void TFmGenerator::DriverComboChange() { FDeviceChoice->DriverComboChange(); }
void TFmGenerator::SetSampleRate(uint8_t bCBIndex) { FDeviceChoice->SetSampleRate(bCBIndex); }
void TFmGenerator::cbSampleRatesChange() { FDeviceChoice->cbSampleRatesChange(); }
void TFmGenerator::ASIOHostSampleRateChanged() { FDeviceChoice->ASIOHostSampleRateChanged(); }
void TFmGenerator::ShowASIOBufferundBurstlaenge() { FDeviceChoice->ShowASIOBufferundBurstlaenge(); }
void TFmGenerator::spASIOControlClick() { FDeviceChoice->spASIOControlClick(); }

}  // namespace quenthal
