/*
 * Drives the preset list. It builds the rows and groups from the preset table and shows a status
 * text for the selected row. A double-click stores, clears or applies a key, depending on which of
 * the Save and Clear buttons is down. The constructor routes the list's and related controls'
 * events to the window, which forwards them back here. Every change to the table (store, clear,
 * rename) rewrites the whole preset file at once. A rename rebuilds the list later, through
 * FRefreshPending and the helper timer. Out Copy remembers an output index, and Out Paste copies
 * that output's oscillators onto the selected output while holding the engine's critical section.
 */
#include "app/PresetList.h"

#include "app/GenMain.h"
#include "app/WindowMessages.h"
#include "app/Language.h"
#include "app/NumberFormats.h"
#include "app/PresetApply.h"
#include "platform/Dialogs.h"
#include "presets/PresetFile.h"

#include <cmath>
#include <mutex>

namespace quenthal {

namespace {

// Longer names are cut to this many characters in the list's name column; the key itself keeps the
// full name.
constexpr size_t kShownNameLength = 50;

// A linear gain in dB before formatting: 0.5 gives about −6.02.
std::string Db(double gain) { return FormatFixed(20.0 * std::log10(gain), 3, 0); }

// The first `count` characters of UTF-8 text (never half a character).
std::string FirstCharacters(const std::string& text, size_t count) {
    // Counts lead bytes (every byte not of the form 10xxxxxx). At the lead byte of character count
    // + 1 it cuts before that byte, so the last kept character keeps its continuation bytes. For
    // "äbc" and count 2 the bytes are C3 A4 62 63: the byte at 3 is the third lead byte, so the
    // result is the first 3 bytes, "äb". Text of count characters or fewer comes back whole.
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == count) return text.substr(0, i);
    }
    return text;
}

// The kind's name for the status bar; "Sweep" is not translated, and any other kind gives "?".
std::string KindText(uint8_t kind) {
    switch (kind) {
        case SignalKind::Sine: return TranslateText("Sine", 120);
        case SignalKind::Square: return TranslateText("Square", 121);
        case SignalKind::Sweep: return "Sweep";
        case SignalKind::Pink: return TranslateText("Pink", 123);
        case SignalKind::White: return TranslateText("White", 124);
        default: return "?";
    }
}

}  // namespace

// Starts with the master gain in dB. Sine lists every output with each of its sines' frequency and
// gain; square lists each output's frequency, gain and ratio. Sweep shows start, stop, gain and
// duration; the noises show the gain alone. Sine and square walk the counts the key states, not
// the engine's.
std::string PresetDetailsText(const TSpeichertaste& key) {
    const std::string master = FormatFixed(20.0 * std::log10(key.dMasterGain), 3, 1);
    const TSignalSlot& first = key.ArrOutput[0].ArrSlot[0];
    std::string text;
    switch (SignalKindOf(key)) {
        case SignalKind::Sine:
            text = master + "dB: " + "Out ";
            for (int o = 0; o < OutputCountOf(key); ++o) {
                text += std::to_string(o + 1) + ":";
                for (int j = 0; j < SlotCountOf(key); ++j) {
                    const TSignalSlot& sine = key.ArrOutput[static_cast<size_t>(o)].ArrSlot[static_cast<size_t>(j)];
                    text += FormatGeneral(sine.dFrequency) + "Hz/" + Db(sine.dGain) + "dB ";
                }
            }
            return text;
        case SignalKind::Square:
            text = master + "dB: " + "Out ";
            for (int o = 0; o < OutputCountOf(key); ++o) {
                const TSignalSlot& square = key.ArrOutput[static_cast<size_t>(o)].ArrSlot[0];
                text += std::to_string(o + 1) + ":" + FormatGeneral(square.dFrequency) + "Hz/" + Db(square.dGain) +
                        "dB, " + FormatFixed(square.dParam * 100.0, 2, 0) + "% ";
            }
            return text;
        case SignalKind::Sweep:
            return master + "dB / " + FormatGeneral(first.dFrequency) + "Hz -" + FormatGeneral(first.dStopFrequency) +
                   "Hz/" + Db(first.dGain) + "dB " + FormatGeneral(first.dParam) + "s";
        case SignalKind::Pink:
        case SignalKind::White: return master + "dB / " + Db(first.dGain) + "dB";
        default: return {};
    }
}

// Reads the engine, not the key: the first sine of output 0, the first square oscillator, the
// sweep or the noise gain. An oscillator that is not built gives an empty name, or just the word
// for pink. StoreIntoKey then uses that as the name of an unnamed key.
std::string ProposedPresetName(TFmGenerator& window) {
    const TGeneratorCore& core = window.Core();
    const auto db = [](double gain) { return FormatFixed(20.0 * std::log10(gain), 2, 0); };
    switch (VisiblePageKind(window)) {
        case SignalKind::Sine:
            if (core.FSineOsc.empty() || core.FSineOsc[0].empty()) return {};
            return FormatFixed(core.FSineOsc[0][0].Frequency(), 5, 0) + "Hz/" + db(core.FSineOsc[0][0].Amplitude()) +
                   "dB";
        case SignalKind::Square:
            if (core.SquareOsc.empty()) return {};
            return FormatFixed(core.SquareOsc[0].Frequency(), 5, 0) + "Hz/" + db(core.SquareOsc[0].Gain()) + "dB";
        case SignalKind::Sweep:
            if (!core.SweepGen) return {};
            return FormatFixed(core.SweepGen->StartFrequenz(), 5, 0) + "-" +
                   FormatFixed(core.SweepGen->StopFrequenz(), 5, 0) + "/" + db(core.SweepGen->Amplitude()) + "dB";
        case SignalKind::Pink:
            if (core.FPinkNoise.empty() || !core.FPinkNoise[0]) return TranslateText("Pink", 123);
            return TranslateText("Pink", 123) + " " + db(core.FPinkNoise[0]->Amplitude()) + "dB";
        case SignalKind::White: return TranslateText("White", 124) + " " + db(core.FWhiteNoiseGain.load()) + "dB";
        default: return {};
    }
}

// Each handler calls the window, whose entry points at the end of this file forward to this object
// again.
TPresetList::TPresetList(TFmGenerator& window) : G(window) {
    TGeneratorControls& C = G.Controls();
    C.rzListViewSpeichertasten.OnDblClick = [this] { G.rzListViewSpeichertastenDblClick(); };
    C.rzListViewSpeichertasten.OnSelectItem = [this](int32_t item, bool selected) {
        G.rzListViewSpeichertastenSelectItem(item, selected);
    };
    C.rzListViewSpeichertasten.OnEdited = [this](int32_t item, const std::string& text) {
        G.rzListViewSpeichertastenEdited(item, text);
    };
    C.RadioGroup1.OnClick = [this] { G.RadioGroup1Click(); };
    C.TimerGUIHelper.OnTimer = [this] { G.TimerGUIHelperTimer(); };
    C.Signal_copy.OnClick = [this] { G.Signal_copyClick(); };
    C.Paste1.OnClick = [this] { G.Paste1Click(); };
}

// Rebuilds the columns, groups and rows between BeginUpdate and EndUpdate. Each row uses the key's
// kind as both its image and its group, so free keys fall into group 0. Row captions are numbered
// from 1.
void TPresetList::ZeigeSpeichertasten() {
    TListViewModel& list = G.Controls().rzListViewSpeichertasten;
    const tSpeichertasten& table = G.PresetTables->PresetTable;
    list.BeginUpdate();
    list.ClearColumns();
    list.AddColumn("Name", 150);
    list.AddColumn("Details", 1200);
    list.ClearGroups();
    list.AddGroup({1, TranslateText("Sine", 120), 1});
    list.AddGroup({2, TranslateText("Sqaure", 121), 2});
    list.AddGroup({3, "Sweep", 3});
    list.AddGroup({4, TranslateText("Pink", 123), 4});
    list.AddGroup({5, TranslateText("White", 124), 5});
    list.AddGroup({0, TranslateText("free", 125), 0});
    list.ClearItems();
    for (int n = 1; n <= kKeyCount; ++n) {
        const TSpeichertaste& key = table.ArrSpeichertasten[static_cast<size_t>(n - 1)];
        const uint8_t kind = SignalKindOf(key);
        TListViewModel::TItem item(std::to_string(n) + " " + FirstCharacters(key.stTextSpeichertaste, kShownNameLength),
                                   {}, kind, kind);
        if (kind != SignalKind::Free) {
            std::string details = PresetDetailsText(key);
            // A kind outside the five also gives empty details, so such a row has no subitem, like
            // a free one.
            if (!details.empty()) item.SubItems.push_back(std::move(details));
        }
        list.AddItem(std::move(item));
    }
    list.EndUpdate();
}

// Uses the list's own ItemIndex, not the item argument. Rows without details (free keys) and
// deselection leave the status bar as it is.
void TPresetList::rzListViewSpeichertastenSelectItem(int32_t, bool selected) {
    const TListViewModel& list = G.Controls().rzListViewSpeichertasten;
    const int32_t index = list.ItemIndex();
    if (index < 0 || index >= static_cast<int32_t>(list.Items().size())) return;
    const TListViewModel::TItem& item = list.Items()[static_cast<size_t>(index)];
    if (item.SubItems.empty() || item.SubItems[0].empty()) return;
    if (!selected) return;
    // Rows past the table, if any, are shown as free, so the table is never indexed out of range.
    const uint8_t kind = index < kKeyCount
                             ? SignalKindOf(G.PresetTables->PresetTable.ArrSpeichertasten[static_cast<size_t>(index)])
                             : SignalKind::Free;
    G.Controls().StatusBar1.SetPanelText(2, "PreSet " + std::to_string(index + 1) + " : " + KindText(kind) + "/" +
                                                item.SubItems[0]);
}

// Items 0, 1 and 2 select the icon, list and report views. The index is kept in the settings
// whatever it is, even when no view matches.
void TPresetList::RadioGroup1Click() {
    TGeneratorControls& C = G.Controls();
    using TStyle = TListViewModel::TViewStyle;
    switch (C.RadioGroup1.ItemIndex()) {
        case 0: C.rzListViewSpeichertasten.SetViewStyle(TStyle::vsIcon); break;
        case 1: C.rzListViewSpeichertasten.SetViewStyle(TStyle::vsList); break;
        case 2: C.rzListViewSpeichertasten.SetViewStyle(TStyle::vsReport); break;
        default: break;
    }
    G.Settings.iPreSetFilter = C.RadioGroup1.ItemIndex();
}

void TPresetList::WritePresetFile() { SavePresetFile(G.Settings.stPresetFile, G.PresetTables->PresetTable); }

// The caller ensures the index is valid. An empty name takes the proposed one, and a different
// name is replaced only if the user confirms. The visible page's kind is captured, then the list
// is rebuilt, the file written and the Save button released.
void TPresetList::StoreIntoKey(int32_t index) {
    TSpeichertaste& key = G.PresetTables->PresetTable.ArrSpeichertasten[static_cast<size_t>(index)];
    std::string name = key.stTextSpeichertaste;
    const std::string proposed = ProposedPresetName(G);
    if (name.empty()) {
        name = proposed;
    } else if (name != proposed) {
        TMessageBox box;
        box.Kind = TDialogKind::Confirmation;
        box.stText = TranslateText("Overwrite preset name with", 323) + " <" + proposed + "> ?";
        box.Buttons = {TDialogButton::Yes, TDialogButton::No};
        if (Dialogs().ShowMessage(box) == TDialogButton::Yes) name = proposed;
    }
    CaptureSignalKind(G, VisiblePageKind(G), index, G.PresetTables->PresetTable, name);
    ZeigeSpeichertasten();
    // A failed write ends here: "Save" stays down and no confirmation is shown.
    WritePresetFile();
    G.Controls().sbSaveMemoryKeys.SetDown(false);
    ShowWindowMessage(TDialogKind::Information, TranslateText("Signal saved", 320));
}

void TPresetList::ClearKey(int32_t index) {
    TSpeichertaste& key = G.PresetTables->PresetTable.ArrSpeichertasten[static_cast<size_t>(index)];
    // Only name and kind: the old signal stays in the file until the key is stored again.
    key.stTextSpeichertaste.clear();
    key.ArrOutput[0].bSignalKind = SignalKind::Free;
    ZeigeSpeichertasten();
    WritePresetFile();
    G.Controls().sbClearMemoryKeys.SetDown(false);
    ShowWindowMessage(TDialogKind::Information, TranslateText("Preset deleted.", 318));
}

// Without a selection ItemIndex is negative, which also gives the hint. Save takes priority over
// Clear if both buttons are down.
void TPresetList::rzListViewSpeichertastenDblClick() {
    TGeneratorControls& C = G.Controls();
    const int32_t index = C.rzListViewSpeichertasten.ItemIndex();
    if (index < 0 || index >= kKeyCount) {
        ShowWindowMessage(TDialogKind::Information, TranslateText("Click on a preset name.", 317));
        return;
    }
    if (C.sbSaveMemoryKeys.Down())
        StoreIntoKey(index);
    else if (C.sbClearMemoryKeys.Down())
        ClearKey(index);
    else
        G.LadeSignalAusSpeichertaste(static_cast<uint8_t>(index), G.PresetTables->PresetTable);
}

// The name is kept exactly as typed, and the file is written straight away.
void TPresetList::rzListViewSpeichertastenEdited(int32_t item, const std::string& text) {
    if (item < 0 || item >= kKeyCount) return;
    G.PresetTables->PresetTable.ArrSpeichertasten[static_cast<size_t>(item)].stTextSpeichertaste = text;
    WritePresetFile();
    // The list is rebuilt by the timer, not inside the edit event that the list is still running.
    FRefreshPending = true;
    G.Controls().TimerGUIHelper.SetEnabled(true);
}

// Works as a one-shot: the timer switches itself off first, and rebuilds only when an edit asked
// for it.
void TPresetList::TimerGUIHelperTimer() {
    G.Controls().TimerGUIHelper.SetEnabled(false);
    if (!FRefreshPending) return;
    FRefreshPending = false;
    ZeigeSpeichertasten();
}

// On other pages nothing changes, and the output remembered earlier stays. Sine and square share
// one remembered index.
void TPresetList::Signal_copyClick() {
    TGeneratorControls& C = G.Controls();
    const uint8_t kind = VisiblePageKind(G);
    if (kind == SignalKind::Sine)
        FCopiedOutput = C.CbChannelSine.ItemIndex();
    else if (kind == SignalKind::Square)
        FCopiedOutput = C.cbchannelSquare.ItemIndex();
}

// The whole bank (every sine) or the whole square oscillator is assigned while the engine's
// critical section is held. The channel-change handler then shows the pasted values. Pasting onto
// the copied output itself does nothing.
void TPresetList::Paste1Click() {
    TGeneratorControls& C = G.Controls();
    TGeneratorCore& core = G.Core();
    const uint8_t kind = VisiblePageKind(G);
    // The remembered output may be unset, or gone after a change to a driver with fewer outputs.
    const auto valid = [](int32_t output, size_t count) { return output >= 0 && static_cast<size_t>(output) < count; };
    if (kind == SignalKind::Sine) {
        const int32_t target = C.CbChannelSine.ItemIndex();
        if (!valid(FCopiedOutput, core.FSineOsc.size()) || !valid(target, core.FSineOsc.size())) return;
        if (target == FCopiedOutput) return;
        {
            std::scoped_lock lock(core.FCriticalSection);
            core.FSineOsc[static_cast<size_t>(target)] = core.FSineOsc[static_cast<size_t>(FCopiedOutput)];
        }
        G.CbSineChannelChange();
    } else if (kind == SignalKind::Square) {
        const int32_t target = C.cbchannelSquare.ItemIndex();
        if (!valid(FCopiedOutput, core.SquareOsc.size()) || !valid(target, core.SquareOsc.size())) return;
        if (target == FCopiedOutput) return;
        {
            std::scoped_lock lock(core.FCriticalSection);
            core.SquareOsc[static_cast<size_t>(target)] = core.SquareOsc[static_cast<size_t>(FCopiedOutput)];
        }
        G.cbchannelSquareChange();
    }
}

// ---- The window's entry points ----
void TFmGenerator::ZeigeSpeichertasten() { FPresetList->ZeigeSpeichertasten(); }
void TFmGenerator::rzListViewSpeichertastenDblClick() { FPresetList->rzListViewSpeichertastenDblClick(); }
void TFmGenerator::rzListViewSpeichertastenSelectItem(int32_t item, bool selected) {
    FPresetList->rzListViewSpeichertastenSelectItem(item, selected);
}
void TFmGenerator::rzListViewSpeichertastenEdited(int32_t item, const std::string& text) {
    FPresetList->rzListViewSpeichertastenEdited(item, text);
}
void TFmGenerator::RadioGroup1Click() { FPresetList->RadioGroup1Click(); }
void TFmGenerator::TimerGUIHelperTimer() { FPresetList->TimerGUIHelperTimer(); }
void TFmGenerator::Signal_copyClick() { FPresetList->Signal_copyClick(); }
void TFmGenerator::Paste1Click() { FPresetList->Paste1Click(); }

}  // namespace quenthal
