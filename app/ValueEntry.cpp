/*
 * Drives the LED value displays and their spin buttons. A click toggles a display's edit mode.
 * While a display is in edit mode, key presses build its text. Enter checks the text by display
 * kind, writes it back, applies it through the window's page handlers, and ends the edit. Gain
 * spin buttons step the shown value and apply it at once. The burst spin steps its value and then
 * feeds a synthetic Enter, so it gets the same checks. An edit code packs the display number times
 * 16 plus the kind, which keeps the kind in the low four bits.
 */
#include "app/ValueEntry.h"

#include "app/DisplayNumbers.h"
#include "app/GenMain.h"
#include "app/Language.h"
#include "app/NumberFormats.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <cstdlib>

namespace quenthal {

namespace {
// Display numbers, their place in the window's table of value displays.
enum : uint16_t {
    dnFrequency = 0, dnSineGain = 1, dnSquareFrequency = 2, dnSquareGain = 3, dnBurst = 4,
    dnSweepStart = 5, dnSweepStop = 6, dnSweepGain = 7, dnPinkGain = 8, dnWhiteGain = 9
};
// This packs display 4 with the Count kind. DisplayKeyInput splits it again with /16 and %16.
constexpr uint16_t kBurstEditCode = dnBurst * 16 + static_cast<uint16_t>(TDisplayKind::Count);

// Digits a display takes while typing; further digits are ignored. Five reach the highest half
// rate (96000 Hz), three reach 100 dB and the 99 frames (and let 150 be typed and corrected);
// the limit also keeps the integer conversions at Enter within range.
size_t MaxTypedLength(TDisplayKind kind) { return kind == TDisplayKind::Frequency ? 5 : 3; }

// This lets queued events, such as handlers raised by a changed spin value, run before the value
// is read back.
void LetPendingEventsRun() { EventPump().ProcessMessages(0); }
}  // namespace

TValueEntry::TValueEntry(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    // The window's ToggleDisplayEdit handles every display click.
    for (TLedDisplayModel* display : c.ValueDisplays()) display->OnClick = [this, display] { G.ToggleDisplayEdit(*display); };
    // Each pair passes the display number, which indexes both the display table and the spin
    // table.
    c.RzSpinSineGain.OnDownLeftClick = [this] { GainSpinClick(dnSineGain, false); };
    c.RzSpinSineGain.OnUpRightClick = [this] { GainSpinClick(dnSineGain, true); };
    c.RzSpinSquareGain.OnDownLeftClick = [this] { GainSpinClick(dnSquareGain, false); };
    c.RzSpinSquareGain.OnUpRightClick = [this] { GainSpinClick(dnSquareGain, true); };
    c.RzSpinSweepGain.OnDownLeftClick = [this] { GainSpinClick(dnSweepGain, false); };
    c.RzSpinSweepGain.OnUpRightClick = [this] { GainSpinClick(dnSweepGain, true); };
    c.RzSpinSePinkNoiseGain2.OnDownLeftClick = [this] { GainSpinClick(dnPinkGain, false); };
    c.RzSpinSePinkNoiseGain2.OnUpRightClick = [this] { GainSpinClick(dnPinkGain, true); };
    c.RzSpinSeWhiteNoiseGain2.OnDownLeftClick = [this] { GainSpinClick(dnWhiteGain, false); };
    c.RzSpinSeWhiteNoiseGain2.OnUpRightClick = [this] { GainSpinClick(dnWhiteGain, true); };
    c.RzSpinBurstSec.OnDownLeftClick = [this] { BurstSpinClick(false); };
    c.RzSpinBurstSec.OnUpRightClick = [this] { BurstSpinClick(true); };
}

void TValueEntry::ToggleDisplayEdit(TLedDisplayModel& display) {
    G.Controls().Form.SetFocusedControl("RzPageControl1");
    if (!display.EditMode()) {
        // Entering edit mode clears the caption so typing starts from empty. Lime marks the edit
        // state.
        display.SetCaption({});
        display.SetEditMode(true);
        display.SetSegmentColour(TLedDisplayModel::kLime);
    } else {
        display.SetEditMode(false);
        display.SetSegmentColour(TLedDisplayModel::kWhite);
    }
}

void TValueEntry::DisplayKeyInput(TLedDisplayModel& display, uint16_t key, uint16_t editCode) {
    // Keys are ignored outside edit mode.
    if (!display.EditMode()) return;
    std::string text = display.Caption();
    const auto number = static_cast<uint16_t>(editCode / 16);
    const auto kind = static_cast<TDisplayKind>(editCode % 16);
    // Digits from the top row and the numpad are appended until the length limit. No minus can be
    // typed; the gain sign is added at Enter.
    if (key >= VirtualKey::Digit0 && key <= VirtualKey::Digit0 + 9) {
        if (text.size() < MaxTypedLength(kind)) text += static_cast<char>('0' + (key - VirtualKey::Digit0));
    } else if (key >= VirtualKey::Numpad0 && key <= VirtualKey::Numpad0 + 9) {
        if (text.size() < MaxTypedLength(kind)) text += static_cast<char>('0' + (key - VirtualKey::Numpad0));
    } else if (key == VirtualKey::Back) {
        if (!text.empty()) text.pop_back();
    } else if (key == VirtualKey::Delete) {
        text.clear();
    } else if (key == VirtualKey::Escape) {
        // Leaves the edit as a click does; what was typed stays shown and is not applied.
        G.ToggleDisplayEdit(display);
    } else if (key == VirtualKey::Return) {
        // EnterSteps sets the caption itself, so this returns before the caption is set here.
        EnterSteps(display, std::move(text), number, kind);
        return;
    }
    display.SetCaption(text);
}

std::string TValueEntry::ValidFrequencyText(std::string text) {
    // An empty entry is treated as 100 Hz.
    if (text.empty()) text = "100";
    const auto value = DisplayNumber(text);
    if (!value) {
        TMessageBox box;
        box.Kind = TDialogKind::Error;
        box.stText = TranslateText("Error frequency input. Only numeric values.", 301);
        Dialogs().ShowMessage(box);
        // If the text is not a number, it is shown unchanged after the error. Frequency handlers
        // that parse it ignore it.
        return text;
    }
    const double frequency = static_cast<float>(*value);
    const double halfRate = G.Core().Samplerate() / 2.0;
    // The value is clamped to half the sample rate. At 48000 Hz, for example, 30000 becomes
    // "24000". Anything below 10 becomes "10".
    if (frequency > halfRate) text = FormatFixed(halfRate, 6, 0);
    if (frequency < 10) text = "10";
    return text;
}

void TValueEntry::EnterSteps(TLedDisplayModel& display, std::string text, uint16_t number, TDisplayKind kind) {
    auto& c = G.Controls();
    switch (kind) {
        case TDisplayKind::Gain:
            // Gain text is always made negative. Empty becomes "-6", "20" becomes "-20", and "150"
            // becomes "-100". The text is never empty when its front is read.
            if (text.empty()) text = "6";
            if (std::abs(static_cast<int64_t>(DisplayInteger(text))) > 100) text = "100";
            if (text.front() != '-') text = "-" + text;
            break;
        case TDisplayKind::Frequency:
            text = ValidFrequencyText(std::move(text));
            break;
        case TDisplayKind::Count:
            // Frame counts stay between 1 and 99: "150" becomes "99" and "0" becomes "1".
            if (text.empty()) text = "1";
            if (DisplayInteger(text) > 99) text = "99";
            if (DisplayInteger(text) < 1) text = "1";
            break;
    }

    switch (number) {
        case dnFrequency:
            display.SetCaption(text);
            G.EdFrequency2Change();
            break;
        case dnSquareFrequency:
            display.SetCaption(text);
            G.EdSquareFrequency2Change();
            break;
        case dnSineGain:
        case dnSquareGain:
        case dnSweepGain:
        case dnPinkGain:
        case dnWhiteGain:
            display.SetCaption(text);
            // Displays without a spin have a null entry and are skipped. The spin takes the
            // checked value, for example -6.
            if (TSpinButtonsModel* spin = c.ValueDisplaySpins()[number]) spin->SetValue(DisplayInteger(text));
            ApplyGain(number);
            break;
        case dnBurst:
            display.SetCaption(text);
            c.RzSpinBurstSec.SetValue(DisplayInteger(text));
            LetPendingEventsRun();
            // The frame count is read from the caption as it stands after the pending events have
            // run.
            G.Core().BurstFrameCount = DisplayInteger(display.Caption());
            break;
        case dnSweepStart: {
            // The start stays below the stop display's frequency.
            const auto start = DisplayNumber(text);
            const auto stop = DisplayNumber(c.EDSweepFrequenzStop.Caption());
            // Both values are compared in single precision. With a start of 5000 and a stop of
            // 1000, the start becomes "990".
            if (start && stop && static_cast<float>(*start) >= static_cast<float>(*stop))
                text = FormatFixed(static_cast<float>(*stop) - 10.0, 5, 0);
            display.SetCaption(text);
            G.EdStartFreqChange();
            break;
        }
        case dnSweepStop: {
            const auto stop = DisplayNumber(text);
            const auto start = DisplayNumber(c.EDSweepFrequenzStart.Caption());
            // With a stop of 100 and a start of 200, the stop becomes "250".
            if (stop && start && static_cast<float>(*stop) <= static_cast<float>(*start))
                text = FormatFixed(static_cast<float>(*start) + 50.0, 5, 0);
            display.SetCaption(text);
            G.EdEndFreqChange();
            break;
        }
        // Displays not listed above only get their caption.
        default:
            display.SetCaption(text);
            break;
    }
    // The edit ends after the value is applied, so the display leaves the lime state.
    G.ToggleDisplayEdit(display);
    // Rebuilds both output lists with the marker on the selected entries.
    G.ShowSineSquareActiveChannel();
}

void TValueEntry::ApplyGain(uint16_t number) {
    // This dispatches to the gain handler of the display's page, which reads the caption just set.
    switch (number) {
        case dnSineGain: G.EdSineGain2Change(); break;
        case dnSquareGain: G.EdSquareGain2Change(); break;
        case dnSweepGain: G.EdGainSweepChange(); break;
        case dnPinkGain: G.SePinkNoiseGainChange(); break;
        case dnWhiteGain: G.SeWhiteNoiseGainChange(); break;
        default: break;
    }
}

void TValueEntry::GainSpinClick(uint16_t number, bool boUp) {
    auto& c = G.Controls();
    TLedDisplayModel& display = *c.ValueDisplays()[number];
    TSpinButtonsModel& spin = *c.ValueDisplaySpins()[number];
    // A display in edit owns its value until Enter or Escape.
    if (display.EditMode()) return;
    // Steps are 1 dB within -100 to 0. A step down from -100 or up from 0 changes nothing, but the
    // value is still reapplied.
    if (!boUp && spin.Value() > -100) spin.SetValue(spin.Value() - 1);
    if (boUp && spin.Value() < 0) spin.SetValue(spin.Value() + 1);
    display.SetCaption(std::to_string(spin.Value()));
    LetPendingEventsRun();
    ApplyGain(number);
    // Only the sine and square output lists show per-entry levels, so the other gains skip this
    // refresh.
    if (number == dnSineGain || number == dnSquareGain) G.ShowSineSquareActiveChannel();
}

void TValueEntry::BurstSpinClick(bool boUp) {
    auto& c = G.Controls();
    TLedDisplayModel& display = c.RzLEDBurstSec;
    TSpinButtonsModel& spin = c.RzSpinBurstSec;
    if (display.EditMode()) return;
    // Down may reach 0; the Enter check raises it to 1 frame.
    if (!boUp && spin.Value() > 0) spin.SetValue(spin.Value() - 1);
    // The spin ranges from 0 to 99. For example, 5 up gives 6, which the synthetic Enter checks
    // and applies as the frame count.
    if (boUp && spin.Value() < 99) spin.SetValue(spin.Value() + 1);
    display.SetCaption(std::to_string(spin.Value()));
    // Edit mode without the lime colour: the Enter below ends it at once.
    display.SetEditMode(true);
    LetPendingEventsRun();
    G.DisplayKeyInput(display, VirtualKey::Return, kBurstEditCode);
}

// These forwarders are the window's entry points for the constructor's click wiring and for key
// input.
void TFmGenerator::ToggleDisplayEdit(TLedDisplayModel& display) { FValueEntry->ToggleDisplayEdit(display); }
void TFmGenerator::DisplayKeyInput(TLedDisplayModel& display, uint16_t key, uint16_t editCode) {
    FValueEntry->DisplayKeyInput(display, key, editCode);
}

}  // namespace quenthal
