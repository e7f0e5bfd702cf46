/*
 * Implements the control models' setters and user-input entry points. Each setter compares against
 * the stored state, stores the new value and reports through Changed() to the form's notifier.
 * Some setters then also raise the control's event, following the event rules set out in the
 * header. The list view can hold back its reports between BeginUpdate and EndUpdate. It also
 * answers hit tests from the row and column geometry that the view reports to it.
 */
#include "app/Controls.h"

#include <algorithm>
#include <cctype>

namespace quenthal {

// Sizes are compared first, so the loop can index both strings at the same position. The unsigned
// char cast keeps std::tolower's argument in range for bytes above 127.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

TControl::TControl(TControlNotifier& notifier, TControlKind kind, std::string name, int32_t tag, std::string caption)
    : FNotifier(notifier), FKind(kind), FName(std::move(name)), FTag(tag), FCaption(std::move(caption)) {}

// An unchanged caption sends no report; the other setters keep the same rule, which avoids
// redundant view updates.
void TControl::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    Changed();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Changed();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    FVisible = visible;
    Changed();
}

void TButtonModel::SetDown(bool down) {
    if (down == FDown) return;
    FDown = down;
    Changed();
}

// A toggle flips Down before OnClick, so the handler already reads the new state; a push button
// never changes Down.
void TButtonModel::UserClick() {
    if (FToggle) SetDown(!FDown);
    if (OnClick) OnClick();
}

// Setting the current value again raises neither a report nor OnClick.
void TCheckBoxModel::SetChecked(bool checked) {
    if (checked == FChecked) return;
    FChecked = checked;
    Changed();
    if (OnClick) OnClick();
}

// The other buttons are cleared through FChecked directly, not through SetChecked, so they raise
// no OnClick and cause no recursion. Unchecking a button raises no OnClick either.
void TRadioButtonModel::SetChecked(bool checked) {
    if (checked == FChecked) return;
    FChecked = checked;
    if (checked)
        for (TRadioButtonModel* other : FGroup)
            if (other != this && other->FChecked) {
                other->FChecked = false;
                other->Changed();
            }
    Changed();
    if (checked && OnClick) OnClick();
}

TRadioGroupModel::TRadioGroupModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag,
                                   std::vector<std::string> items, int32_t columns)
    : TControl(n, TControlKind::RadioGroup, std::move(name), tag, std::move(caption)),
      FItems(std::move(items)), FColumns(columns) {}

void TRadioGroupModel::SetItemIndex(int32_t index) {
    // Any out-of-range index becomes -1: with 3 items, index 5 clears the selection. When the
    // selection is already -1, nothing is reported.
    if (index < -1 || index >= static_cast<int32_t>(FItems.size())) index = -1;
    if (index == FItemIndex) return;
    FItemIndex = index;
    Changed();
    if (OnClick) OnClick();
}

TComboBoxModel::TComboBoxModel(TControlNotifier& n, std::string name, bool boEditable, std::vector<std::string> items,
                               std::string text)
    : TControl(n, TControlKind::ComboBox, std::move(name), 0, std::move(text)),
      FEditable(boEditable), FItems(std::move(items)) {
    // The initial index comes from the text by case-insensitive match: text "abc" with items
    // {"ABC"} gives 0.
    FItemIndex = IndexOf(Caption());
}

void TComboBoxModel::Clear() {
    FItems.clear();
    FItemIndex = -1;
    TControl::SetCaption({});
    Changed();
}

// An editable box keeps its typed text but loses its index. A drop-down list loses both.
void TComboBoxModel::SetItems(std::vector<std::string> items) {
    FItems = std::move(items);
    FItemIndex = -1;
    if (!FEditable) TControl::SetCaption({});
    Changed();
}

void TComboBoxModel::AddItem(std::string item) {
    FItems.push_back(std::move(item));
    Changed();
}

// There is no early return on an equal index, so this always reports a change but never raises
// OnChange.
void TComboBoxModel::SetItemIndex(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(FItems.size())) {
        FItemIndex = -1;
        if (!FEditable) TControl::SetCaption({});
    } else {
        FItemIndex = index;
        TControl::SetCaption(FItems[static_cast<size_t>(index)]);
    }
    Changed();
}

void TComboBoxModel::SetText(const std::string& text) {
    FItemIndex = IndexOf(text);
    TControl::SetCaption(text);
    Changed();
}

int32_t TComboBoxModel::IndexOf(const std::string& text) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameTextIgnoringCase(FItems[i], text)) return static_cast<int32_t>(i);
    return -1;
}

// OnChange runs only from this method and UserSetText, after the model already holds the new
// state.
void TComboBoxModel::UserSelect(int32_t index) {
    SetItemIndex(index);
    if (OnChange) OnChange();
}

void TComboBoxModel::UserSetText(const std::string& text) {
    SetText(text);
    if (OnChange) OnChange();
}

TTrackBarModel::TTrackBarModel(TControlNotifier& n, std::string name, int32_t min, int32_t max, int32_t position,
                               int32_t frequency, bool boVertical)
    : TControl(n, TControlKind::TrackBar, std::move(name)), FMin(min), FMax(max),
      FPosition(std::clamp(position, min, max)), FFrequency(frequency), FVertical(boVertical) {}

void TTrackBarModel::SetRange(int32_t min, int32_t max) {
    FMin = min;
    // A maximum below the minimum is raised to it. SetRange(10, 5) gives 10..10, and re-setting
    // the position clamps it to 10, which can raise OnChange.
    FMax = std::max(min, max);
    Changed();
    SetPosition(FPosition);
}

void TTrackBarModel::SetFrequency(int32_t frequency) {
    if (frequency == FFrequency) return;
    FFrequency = frequency;
    Changed();
}

void TTrackBarModel::SetPosition(int32_t position) {
    // The value is clamped before the comparison. With a range of 0..100 and a position of 100,
    // setting 150 changes nothing and raises no event.
    position = std::clamp(position, FMin, FMax);
    if (position == FPosition) return;
    FPosition = position;
    Changed();
    if (OnChange) OnChange();
}

TSpinEditModel::TSpinEditModel(TControlNotifier& n, std::string name, int32_t min, int32_t max, int32_t value)
    : TControl(n, TControlKind::SpinEdit, std::move(name)), FMin(min), FMax(max), FValue(std::clamp(value, min, max)) {}

void TSpinEditModel::SetValue(int32_t value) {
    // Same clamp-then-compare rule as the slider; only a real change raises OnChange.
    value = std::clamp(value, FMin, FMax);
    if (value == FValue) return;
    FValue = value;
    Changed();
    if (OnChange) OnChange();
}

void TLedDisplayModel::SetEditMode(bool edit) {
    if (edit == FEditMode) return;
    FEditMode = edit;
    Changed();
}

void TLedDisplayModel::SetSegmentColour(uint32_t colour) {
    if (colour == FColour) return;
    FColour = colour;
    Changed();
}

// No clamping is done here, because the model has no range of its own.
void TSpinButtonsModel::SetValue(int32_t value) {
    if (value == FValue) return;
    FValue = value;
    Changed();
}

void TProgressBarModel::SetPosition(int32_t position) {
    position = std::clamp(position, FMin, FMax);
    if (position == FPosition) return;
    FPosition = position;
    Changed();
}

void TStatusBarModel::SetPanelText(size_t index, const std::string& text) {
    // at() throws std::out_of_range for a bad index, before any text is stored.
    if (FPanels.at(index) == text) return;
    FPanels[index] = text;
    Changed();
}

void TTimerModel::SetInterval(int32_t interval) {
    if (interval == FInterval) return;
    FInterval = interval;
    Changed();
}

void TTimerModel::SetEnabledQuietly(bool enabled) {
    // Construction: no view is attached yet, so reporting the change is harmless either way.
    SetEnabled(enabled);
}

const TTabSheetModel* TPageControlModel::ActivePage() const {
    // Returns nullptr when there are no pages. Callers identify the page by comparing this pointer
    // with their tab sheets.
    if (FActive < 0 || FActive >= static_cast<int32_t>(FPages.size())) return nullptr;
    return FPages[static_cast<size_t>(FActive)];
}

void TPageControlModel::SetActivePageIndex(int32_t index) {
    // Out-of-range or current indices are ignored silently, and no OnChange is raised.
    if (index < 0 || index >= static_cast<int32_t>(FPages.size()) || index == FActive) return;
    FActive = index;
    Changed();
}

// Pages are matched by address, so a sheet that is not in the list leaves the page control
// unchanged.
void TPageControlModel::SetActivePage(const TTabSheetModel& page) {
    for (size_t i = 0; i < FPages.size(); ++i)
        if (FPages[i] == &page) SetActivePageIndex(static_cast<int32_t>(i));
}

void TPageControlModel::UserSelectPage(int32_t index) {
    // The checks repeat SetActivePageIndex's own, so that OnChange runs only when the page really
    // changed.
    if (index < 0 || index >= static_cast<int32_t>(FPages.size()) || index == FActive) return;
    SetActivePageIndex(index);
    if (OnChange) OnChange();
}

TListViewModel::TListViewModel(TControlNotifier& n, std::string name, TViewStyle style, bool boGroupView,
                               bool boEditable)
    : TControl(n, TControlKind::ListView, std::move(name)), FViewStyle(style), FGroupView(boGroupView),
      FEditable(boEditable) {}

// While any BeginUpdate is open, the change is only recorded, to be reported by EndUpdate.
void TListViewModel::ChangedUnlessUpdating() {
    if (FUpdating > 0)
        FPendingChange = true;
    else
        Changed();
}

void TListViewModel::SetViewStyle(TViewStyle style) {
    if (style == FViewStyle) return;
    FViewStyle = style;
    ChangedUnlessUpdating();
}

void TListViewModel::ClearColumns() {
    FColumns.clear();
    ChangedUnlessUpdating();
}

void TListViewModel::AddColumn(std::string caption, int32_t width) {
    FColumns.push_back({std::move(caption), width});
    ChangedUnlessUpdating();
}

void TListViewModel::ClearGroups() {
    FGroups.clear();
    ChangedUnlessUpdating();
}

void TListViewModel::AddGroup(TGroup group) {
    FGroups.push_back(std::move(group));
    ChangedUnlessUpdating();
}

void TListViewModel::ClearItems() {
    FItems.clear();
    FItemIndex = -1;
    ChangedUnlessUpdating();
}

void TListViewModel::AddItem(TItem item) {
    FItems.push_back(std::move(item));
    ChangedUnlessUpdating();
}

void TListViewModel::SetItem(int32_t index, TItem item) {
    if (index < 0 || index >= static_cast<int32_t>(FItems.size())) return;
    FItems[static_cast<size_t>(index)] = std::move(item);
    ChangedUnlessUpdating();
}

void TListViewModel::SetCellImage(int32_t item, int32_t cell, int32_t image) {
    if (item < 0 || item >= static_cast<int32_t>(FItems.size()) || cell < 0) return;
    auto& images = FItems[static_cast<size_t>(item)].SubItemImages;
    // Missing cells are filled with -1. For example, cell 3 on an empty vector gives {-1, -1, -1,
    // image}.
    if (images.size() <= static_cast<size_t>(cell)) images.resize(static_cast<size_t>(cell) + 1, -1);
    images[static_cast<size_t>(cell)] = image;
    ChangedUnlessUpdating();
}

void TListViewModel::BeginUpdate() { ++FUpdating; }

void TListViewModel::EndUpdate() {
    // Only the outermost EndUpdate reports, once, and only if something changed meanwhile. An
    // EndUpdate without a matching BeginUpdate is ignored.
    if (FUpdating > 0 && --FUpdating == 0 && FPendingChange) {
        FPendingChange = false;
        Changed();
    }
}

void TListViewModel::SetItemIndex(int32_t index) {
    // Normalised like the radio group: out of range means no selection.
    if (index < -1 || index >= static_cast<int32_t>(FItems.size())) index = -1;
    if (index == FItemIndex) return;
    FItemIndex = index;
    ChangedUnlessUpdating();
}

// Sends no report, because the geometry comes from the view itself.
void TListViewModel::ReportGeometry(int32_t firstRowTop, int32_t rowHeight, std::vector<int32_t> columnWidths) {
    FFirstRowTop = firstRowTop;
    FRowHeight = rowHeight;
    FColumnWidths = std::move(columnWidths);
}

std::optional<TListViewModel::THit> TListViewModel::HitTest(int32_t x, int32_t y) const {
    // A row height of 0 means no geometry has been reported yet; it also guards the division
    // below.
    if (FRowHeight <= 0 || y < FFirstRowTop || x < 0) return std::nullopt;
    // For example, firstRowTop 20, rowHeight 16 and y 52 give (52 - 20) / 16 = row 2.
    const int32_t row = (y - FFirstRowTop) / FRowHeight;
    if (row >= static_cast<int32_t>(FItems.size())) return std::nullopt;
    // Columns as drawn; where the view reported none, the model's own widths.
    std::vector<int32_t> widths = FColumnWidths;
    if (widths.empty())
        for (const TColumn& column : FColumns) widths.push_back(column.iWidth);
    THit hit{row, 0};
    int32_t left = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        // With widths {100, 50}, x 120 is past 100 but below 150, so it falls in cell 1; x 160
        // lies past both columns.
        if (x < left + widths[c]) {
            hit.iSubItem = static_cast<int32_t>(c);
            return hit;
        }
        left += widths[c];
    }
    // Right of the last column: the row, but no cell of it.
    hit.iSubItem = -1;
    return hit;
}

void TListViewModel::UserMouseDown(int32_t x, int32_t y, bool boDoubleClick) {
    if (OnMouseDown) OnMouseDown(x, y, boDoubleClick);
}

void TListViewModel::UserSelectItem(int32_t index) {
    const int32_t previous = FItemIndex;
    SetItemIndex(index);
    if (!OnSelectItem) return;
    // The old item's deselect comes before the new item's select. Re-selecting the current item
    // raises only the select. Selecting -1 raises only the deselect.
    if (previous >= 0 && previous != FItemIndex) OnSelectItem(previous, false);
    if (FItemIndex >= 0) OnSelectItem(FItemIndex, true);
}

void TListViewModel::UserEdited(int32_t index, const std::string& text) {
    if (index < 0 || index >= static_cast<int32_t>(FItems.size())) return;
    // The caption is stored before OnEdited runs, so the handler already sees the new text in
    // Items().
    FItems[static_cast<size_t>(index)].stCaption = text;
    ChangedUnlessUpdating();
    if (OnEdited) OnEdited(index, text);
}

void TFormModel::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // The report is skipped only when all four values match.
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Changed();
}

void TFormModel::SetStyleName(const std::string& style) {
    if (style == FStyleName) return;
    FStyleName = style;
    Changed();
}

void TFormModel::SetFocusedControl(const std::string& name) {
    // Reports even when the name is unchanged.
    FFocused = name;
    Changed();
}

void TFormModel::RequestClose() {
    // The flag stays set; nothing in this model clears it.
    FCloseRequested = true;
    Changed();
}

void TFormModel::RequestTerminate() {
    FTerminateRequested = true;
    Changed();
}

}  // namespace quenthal
