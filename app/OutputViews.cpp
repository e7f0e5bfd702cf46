/*
 * Keeps the sine and square output lists in step with the engine's oscillator banks and with the
 * selected oscillator. The hidden selectors CbChannelSine, CbSine and cbchannelSquare hold the
 * selection. A click on a list sets them, and their change handlers load that oscillator's gain
 * and frequency into the page's displays. ShowSineSquareActiveChannel then rebuilds both lists and
 * redraws the marker. A double click mutes or restores the selected output, putting its levels
 * aside in the saved vectors. TFmGenerator's forwarding methods at the end route the window's
 * events into this part.
 */
#include "app/OutputViews.h"

#include "app/DisplayNumbers.h"
#include "app/GenMain.h"
#include "app/Language.h"
#include "app/NumberFormats.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quenthal {

namespace {
constexpr int32_t kMarkerImage = 1;
constexpr int32_t kOutColumnWidthSine = 38;
constexpr int32_t kSineColumnWidth = 120;
constexpr int32_t kOutColumnWidthSquare = 40;
constexpr int32_t kSquareColumnWidth = 250;
// A first sine (or square) above this level counts as playing: a double click mutes it.
constexpr double kMutedBelowDb = -92.0;
// -100 dB as a single-precision amplitude: what a muted output plays.
constexpr double kMutedGain = static_cast<float>(1e-5);

// This is translated under id 120, the same tag the sine page carries, and is used for the column
// headers and the group caption.
std::string SineText() { return TranslateText("Sine", 120); }

// "f=1000  dB=-6.0": the frequency as held, up to 15 digits; the level with one decimal.
std::string LevelCell(double frequency, double gain) {
    return "f=" + FormatGeneral(frequency) + "  dB=" + FormatFixed(GainToDb(gain), 4, 1);
}

// CountItems(3) gives {"1", "2", "3"}, and a count of 0 or less gives an empty list.
std::vector<std::string> CountItems(int32_t count) {
    std::vector<std::string> items;
    for (int32_t i = 1; i <= count; ++i) items.push_back(std::to_string(i));
    return items;
}
}  // namespace

TOutputViews::TOutputViews(TFmGenerator& window) : G(window) {
    auto& c = G.Controls();
    // Both sine selectors share one handler, because changing either the output or the sine means
    // loading a different oscillator.
    c.CbSine.OnChange = [this] { G.CbSineChannelChange(); };
    c.CbChannelSine.OnChange = [this] { G.CbSineChannelChange(); };
    c.cbchannelSquare.OnChange = [this] { G.cbchannelSquareChange(); };
    c.ListViewOutSine.OnMouseDown = [this](int32_t x, int32_t y, bool dbl) { G.ListViewOutSineMouseDown(x, y, dbl); };
    c.ListViewOutSquare.OnMouseDown = [this](int32_t x, int32_t y, bool dbl) {
        G.ListViewOutSquareMouseDown(x, y, dbl);
    };
    c.ListViewOutSine.OnDblClick = [this] { G.ListViewOutSineDblClick(); };
    c.ListViewOutSquare.OnDblClick = [this] { G.ListViewOutSquareDblClick(); };
}

// Only the columns are rebuilt here: "Out" plus one column per sine. With SineCount 2 that makes
// "Out", "Sine1", "Sine2". The rows come from RebuildSineRows.
void TOutputViews::RebuildSineListColumns() {
    auto& list = G.Controls().ListViewOutSine;
    list.BeginUpdate();
    list.ClearColumns();
    list.AddColumn("Out", kOutColumnWidthSine);
    for (int32_t a = 1; a <= G.Core().SineCount(); ++a) list.AddColumn(SineText() + std::to_string(a), kSineColumnWidth);
    list.EndUpdate();
}

void TOutputViews::ShowSineSquareActiveChannel() {
    auto& c = G.Controls();
    auto& core = G.Core();
    // With output 2 and sine 1 selected, this gives "Out: 2, Sine: 1".
    c.GbParameterSine.SetCaption("Out: " + c.CbChannelSine.Text() + ", " + SineText() + ": " + c.CbSine.Text());
    // A noise display the user is typing into keeps the typed text: it is the only copy.
    if (!c.SeWhiteNoiseGain2.EditMode()) c.SeWhiteNoiseGain2.SetCaption(FormatFixed(GainToDb(core.FWhiteNoiseGain), 3, 0));
    // The pink display is only refreshed when a first pink generator exists, so an empty vector or
    // a null entry leaves it alone.
    if (!core.FPinkNoise.empty() && core.FPinkNoise[0] && !c.SePinkNoiseGain2.EditMode())
        c.SePinkNoiseGain2.SetCaption(FormatFixed(GainToDb(core.FPinkNoise[0]->Amplitude()), 3, 0));
    G.ShowASIOBufferundBurstlaenge();
    // The marker must come after both rebuilds, because ClearItems would drop any image set on the
    // old rows.
    RebuildSineRows();
    RebuildSquareList();
    MarkSelection();
}

// Each output gets one row, headed by its number counted from 1, with one cell per sine in that
// output's bank.
void TOutputViews::RebuildSineRows() {
    auto& list = G.Controls().ListViewOutSine;
    const tsine& bank = G.Core().FSineOsc;
    list.BeginUpdate();
    list.ClearItems();
    for (size_t i = 0; i < bank.size(); ++i) {
        std::vector<std::string> cells;
        for (const TSimpleOscillator64& sine : bank[i]) cells.push_back(LevelCell(sine.Frequency(), sine.Amplitude()));
        list.AddItem(TListViewModel::TItem(std::to_string(i + 1), std::move(cells)));
    }
    list.EndUpdate();
}

// The columns are rebuilt here as well, so the square list's translated header follows any change
// of language.
void TOutputViews::RebuildSquareList() {
    auto& list = G.Controls().ListViewOutSquare;
    const tsquare& squares = G.Core().SquareOsc;
    list.BeginUpdate();
    list.ClearColumns();
    list.AddColumn("Out", kOutColumnWidthSquare);
    list.AddColumn(TranslateText("Square", 121), kSquareColumnWidth);
    list.ClearItems();
    for (size_t i = 0; i < squares.size(); ++i) {
        const TDspSquareOscillator& square = squares[i];
        list.AddItem(TListViewModel::TItem(
            std::to_string(i + 1),
            {LevelCell(square.Frequency(), square.Gain()) + " Ratio=" + FormatFixed(square.Ratio() * 100, 3, 0) + "%"}));
    }
    list.EndUpdate();
}

// Column 0 is "Out", so sine k is marked in column k+1. Output index 0 with sine index 1 marks
// cell (0, 2). A selection outside the current rows or sines gets no marker.
void TOutputViews::MarkSelection() {
    auto& c = G.Controls();
    const int32_t sineOutput = c.CbChannelSine.ItemIndex();
    const int32_t sine = c.CbSine.ItemIndex();
    if (sineOutput >= 0 && sineOutput < static_cast<int32_t>(c.ListViewOutSine.Items().size()) && sine >= 0 &&
        sine < G.Core().SineCount())
        c.ListViewOutSine.SetCellImage(sineOutput, sine + 1, kMarkerImage);
    const int32_t squareOutput = c.cbchannelSquare.ItemIndex();
    if (squareOutput >= 0 && squareOutput < static_cast<int32_t>(c.ListViewOutSquare.Items().size()))
        c.ListViewOutSquare.SetCellImage(squareOutput, 0, kMarkerImage);
}

void TOutputViews::CbSineChannelChange() {
    auto& c = G.Controls();
    const tsine& bank = G.Core().FSineOsc;
    const int32_t o = c.CbChannelSine.ItemIndex();
    const int32_t k = c.CbSine.ItemIndex();
    // A selection that no oscillator matches, for example after the engine shrank, leaves the
    // displays as they were.
    if (o < 0 || o >= static_cast<int32_t>(bank.size()) || k < 0 || k >= static_cast<int32_t>(bank[o].size())) return;
    const TSimpleOscillator64& sine = bank[o][k];
    const double db = GainToDb(sine.Amplitude());
    c.EdSineGain.SetCaption(FormatGeneral(db, 3, 3));
    // The spin value is derived from the same dB the display shows, so the two start out agreeing.
    c.RzSpinSineGain.SetValue(SpinValueOfDb(db));
    c.EdFrequency.SetCaption(FormatGeneral(sine.Frequency(), 5, 5));
    ShowSineSquareActiveChannel();
}

void TOutputViews::cbchannelSquareChange() {
    auto& c = G.Controls();
    const tsquare& squares = G.Core().SquareOsc;
    const int32_t o = c.cbchannelSquare.ItemIndex();
    // An out-of-range square selection leaves the displays as they were.
    if (o < 0 || o >= static_cast<int32_t>(squares.size())) return;
    const double db = GainToDb(squares[o].Gain());
    c.EdSquareGain.SetCaption(FormatGeneral(db, 3, 3));
    c.RzSpinSquareGain.SetValue(SpinValueOfDb(db));
    c.EDSquareFrequenz.SetCaption(FormatGeneral(squares[o].Frequency(), 5, 5));
    // The slider keeps 5..95; a changed position sets the ratio to position / 100, pulling a stored
    // ratio onto the slider's grid. Where the slider already stood at that position no change event
    // comes, so the ratio is pulled here: the square must play what the slider shows.
    const double percent = std::nearbyint(squares[o].Ratio() * 100);
    // A ratio that is not a number puts the slider at its middle, 50.
    c.rect_tbratio.SetPosition(std::isfinite(percent) ? static_cast<int32_t>(std::clamp(percent, 0.0, 100.0)) : 50);
    // A stored ratio of 0.333 rounds to position 33, and since 0.333 differs from 0.33,
    // rect_tbratioChange runs and the square takes 0.33.
    if (squares[o].Ratio() != c.rect_tbratio.Position() / 100.0) G.rect_tbratioChange();
    ShowSineSquareActiveChannel();
}

void TOutputViews::ListViewOutSineMouseDown(int32_t x, int32_t y, bool) {
    auto& c = G.Controls();
    const auto hit = c.ListViewOutSine.HitTest(x, y);
    if (!hit) return;
    // The hit row becomes the selected output even when the hit falls in the "Out" column.
    c.CbChannelSine.SetItemIndex(hit->iItem);
    // A sine column selects that sine; the "Out" column (and the space right of the last column)
    // keeps the selected one.
    if (hit->iSubItem >= 1 && hit->iSubItem <= static_cast<int32_t>(c.CbSine.Items().size()))
        c.CbSine.SetItemIndex(hit->iSubItem - 1);
    // The handler is called here so the newly selected oscillator is loaded and both lists are
    // redrawn.
    G.CbSineChannelChange();
}

void TOutputViews::ListViewOutSquareMouseDown(int32_t x, int32_t y, bool) {
    auto& c = G.Controls();
    const auto hit = c.ListViewOutSquare.HitTest(x, y);
    if (!hit) return;
    c.cbchannelSquare.SetItemIndex(hit->iItem);
    // The square list has a single data column, so only the row counts.
    G.cbchannelSquareChange();
}

void TOutputViews::ListViewOutSineDblClick() {
    auto& core = G.Core();
    const int32_t o = G.Controls().CbChannelSine.ItemIndex();
    // An output with no sines has nothing to toggle.
    if (o < 0 || o >= static_cast<int32_t>(core.FSineOsc.size()) || core.FSineOsc[o].empty()) return;
    // The storage grows lazily up to the selected output, and any new entries start at 0.
    if (FSavedSineAmplitude.size() <= static_cast<size_t>(o)) FSavedSineAmplitude.resize(o + 1);
    std::vector<double>& saved = FSavedSineAmplitude[o];
    const auto sines = static_cast<int32_t>(core.FSineOsc[o].size());
    if (saved.size() < static_cast<size_t>(sines)) saved.resize(sines, 0.0);
    // Only the first sine decides whether the output counts as muted.
    if (GainToDb(core.FSineOsc[o][0].Amplitude()) > kMutedBelowDb) {
        // Muting sets every sine to -100 dB, which is below the -92 dB threshold, so the next
        // double click takes the restore branch.
        for (int32_t k = 0; k < sines; ++k) {
            saved[k] = core.FSineOsc[o][k].Amplitude();
            core.SetSineAmplitude(o, k, kMutedGain);
        }
    } else {
        // If the first sine was already at or below -92 dB before any mute, the restore plays the
        // stored values, which are still the zeros the storage starts with.
        for (int32_t k = 0; k < sines; ++k) core.SetSineAmplitude(o, k, saved[k]);
    }
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TOutputViews::ListViewOutSquareDblClick() {
    auto& core = G.Core();
    const int32_t o = G.Controls().cbchannelSquare.ItemIndex();
    if (o < 0 || o >= static_cast<int32_t>(core.SquareOsc.size())) return;
    if (FSavedSquareGain.size() <= static_cast<size_t>(o)) FSavedSquareGain.resize(o + 1, 0.0);
    // This works like the sine toggle but with one gain per output: above -92 dB it mutes,
    // otherwise it restores the saved gain.
    if (GainToDb(core.SquareOsc[o].Gain()) > kMutedBelowDb) {
        FSavedSquareGain[o] = core.SquareOsc[o].Gain();
        core.SetSquareGain(o, kMutedGain);
    } else {
        core.SetSquareGain(o, FSavedSquareGain[o]);
    }
    G.ShowAllOutsmV(G.Settings.iUnit);
}

void TOutputViews::ChannelCountChangedView() {
    auto& c = G.Controls();
    // The identical-channels choice only means something when there is more than one output.
    c.CbIdenticalChannelsSine.SetVisible(G.Core().ChannelCount() > 1);
    // The label follows CbChannelSine's visibility, which the controls' constructor sets to
    // hidden.
    c.LbNoChannelSine.SetVisible(c.CbChannelSine.Visible());
}

void TOutputViews::SineCountChangedView() {
    auto& selector = G.Controls().CbSine;
    const int32_t count = G.Core().SineCount();
    // No selection yet counts as the first sine.
    const int32_t before = std::max(selector.ItemIndex(), 0);
    selector.SetItems(CountItems(count));
    // The previous sine stays selected while it still exists. Otherwise the last one is chosen:
    // index 2 with the count dropping to 2 becomes index 1. A count of 0 leaves index -1.
    selector.SetItemIndex(before < count ? before : count - 1);
}

// The window's public entry points hand each event to this part through FOutputViews.
void TFmGenerator::RebuildSineListColumns() { FOutputViews->RebuildSineListColumns(); }
void TFmGenerator::ShowSineSquareActiveChannel() { FOutputViews->ShowSineSquareActiveChannel(); }
void TFmGenerator::CbSineChannelChange() { FOutputViews->CbSineChannelChange(); }
void TFmGenerator::cbchannelSquareChange() { FOutputViews->cbchannelSquareChange(); }
void TFmGenerator::ListViewOutSineMouseDown(int32_t x, int32_t y, bool boDoubleClick) {
    FOutputViews->ListViewOutSineMouseDown(x, y, boDoubleClick);
}
void TFmGenerator::ListViewOutSquareMouseDown(int32_t x, int32_t y, bool boDoubleClick) {
    FOutputViews->ListViewOutSquareMouseDown(x, y, boDoubleClick);
}
void TFmGenerator::ListViewOutSineDblClick() { FOutputViews->ListViewOutSineDblClick(); }
void TFmGenerator::ListViewOutSquareDblClick() { FOutputViews->ListViewOutSquareDblClick(); }
void TFmGenerator::ChannelCountChangedView() { FOutputViews->ChannelCountChangedView(); }
void TFmGenerator::SineCountChangedView() { FOutputViews->SineCountChangedView(); }

}  // namespace quenthal
