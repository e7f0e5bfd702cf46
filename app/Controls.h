#pragma once
// Control models: what a control of the main window holds (caption, items, index, enabled, down,
// position, ...), without any toolkit. The window's logic reads and writes them; a view mirrors them
// into widgets and turns user input into their User* calls. Every change of a model is reported to
// the observer of its form, so a view never has to poll.
//
// Events follow the old toolkit's rules because the window's behaviour relies on them: a slider, a
// spin edit, a check box and a radio group raise their change event also when the program sets a
// new value; a combo box and a page control raise it only on user input.

#include "app/Language.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenthal {

class TControl;

// Whole-entry match that ignores letter case, as the old list lookups matched.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

// How a view learns of every change: one call per changed control (the view re-reads the whole
// control), plus the few things that are not a control's state.
class IControlObserver {
public:
    virtual ~IControlObserver() = default;
    virtual void ControlChanged(const TControl& control) = 0;
};

// Passes changes on to the observer that a view installs; none while no view is attached.
class TControlNotifier {
public:
    void SetObserver(IControlObserver* observer) { FObserver = observer; }
    IControlObserver* Observer() const { return FObserver; }
    void Changed(const TControl& control) const {
        if (FObserver) FObserver->ControlChanged(control);
    }

private:
    IControlObserver* FObserver = nullptr;
};

using TControlEvent = std::function<void()>;

enum class TControlKind {
    Form, Label, Button, CheckBox, RadioButton, RadioGroup, ComboBox, TrackBar, SpinEdit, LedDisplay,
    SpinButtons, ProgressBar, StatusBar, Timer, PageControl, TabSheet, GroupBox, ListView, MenuItem
};

class TControl : public ITranslatableComponent {
public:
    TControl(TControlNotifier& notifier, TControlKind kind, std::string name, int32_t tag = 0,
             std::string caption = {});
    ~TControl() override = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    TControlKind Kind() const { return FKind; }
    const std::string& Name() const { return FName; }
    int32_t Tag() const override { return FTag; }
    // The caption of a label, button, check box, group, page, menu item; the text of a display.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);

protected:
    void Changed() const { FNotifier.Changed(*this); }

private:
    TControlNotifier& FNotifier;
    TControlKind FKind;
    std::string FName;
    int32_t FTag;
    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
};

class TLabelModel : public TControl {
public:
    TLabelModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag = 0)
        : TControl(n, TControlKind::Label, std::move(name), tag, std::move(caption)) {}
};

class TGroupBoxModel : public TControl {
public:
    TGroupBoxModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag = 0)
        : TControl(n, TControlKind::GroupBox, std::move(name), tag, std::move(caption)) {}
};

// A push button, or a toggle speed button when boToggle: each click flips Down, then OnClick runs.
class TButtonModel : public TControl {
public:
    TButtonModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag = 0, bool boToggle = false)
        : TControl(n, TControlKind::Button, std::move(name), tag, std::move(caption)), FToggle(boToggle) {}
    bool Toggle() const { return FToggle; }
    bool Down() const { return FDown; }
    // Sets the state only; no event.
    void SetDown(bool down);
    // The user clicked: a toggle flips Down first.
    void UserClick();
    TControlEvent OnClick;

private:
    bool FToggle;
    bool FDown = false;
};

// Checked changes raise OnClick, whoever changes them.
class TCheckBoxModel : public TControl {
public:
    TCheckBoxModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag = 0)
        : TControl(n, TControlKind::CheckBox, std::move(name), tag, std::move(caption)) {}
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    void UserClick() { SetChecked(!FChecked); }
    TControlEvent OnClick;

private:
    bool FChecked = false;
};

// Radio buttons of one group: checking one unchecks the others; a newly checked button raises OnClick.
class TRadioButtonModel : public TControl {
public:
    TRadioButtonModel(TControlNotifier& n, std::string name, std::string caption)
        : TControl(n, TControlKind::RadioButton, std::move(name), 0, std::move(caption)) {}
    // The buttons that share the group (this one may be among them).
    void SetGroup(std::vector<TRadioButtonModel*> group) { FGroup = std::move(group); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    void UserClick() { SetChecked(true); }
    TControlEvent OnClick;

private:
    bool FChecked = false;
    std::vector<TRadioButtonModel*> FGroup;
};

// A radio group: its caption is translated, its items are not. A changed ItemIndex raises OnClick.
class TRadioGroupModel : public TControl {
public:
    TRadioGroupModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag,
                     std::vector<std::string> items, int32_t columns);
    const std::vector<std::string>& Items() const { return FItems; }
    int32_t Columns() const { return FColumns; }
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t index);
    void UserSelect(int32_t index) { SetItemIndex(index); }
    TControlEvent OnClick;

private:
    std::vector<std::string> FItems;
    int32_t FColumns;
    int32_t FItemIndex = -1;
};

// A drop-down list, or a combo box with an editable text when boEditable. Program changes raise no
// event; the user's pick or typing sets the text and index, then OnChange runs.
class TComboBoxModel : public TControl {
public:
    TComboBoxModel(TControlNotifier& n, std::string name, bool boEditable, std::vector<std::string> items = {},
                   std::string text = {});
    bool Editable() const { return FEditable; }
    const std::vector<std::string>& Items() const { return FItems; }
    void Clear();
    void SetItems(std::vector<std::string> items);
    void AddItem(std::string item);
    int32_t ItemIndex() const { return FItemIndex; }
    // -1 or out of range clears the selection (and, for a drop-down list, the text).
    void SetItemIndex(int32_t index);
    // The shown text: the selected item of a list, or whatever an editable box holds.
    const std::string& Text() const { return Caption(); }
    // Sets the text; the index follows a whole-entry match that ignores letter case, else -1.
    void SetText(const std::string& text);
    // Whole-entry match that ignores letter case, as the old list lookup; -1 when absent.
    int32_t IndexOf(const std::string& text) const;
    void UserSelect(int32_t index);
    void UserSetText(const std::string& text);
    TControlEvent OnChange;

private:
    bool FEditable;
    std::vector<std::string> FItems;
    int32_t FItemIndex = -1;
};

// A slider: the position stays within Min..Max; a changed position raises OnChange.
class TTrackBarModel : public TControl {
public:
    TTrackBarModel(TControlNotifier& n, std::string name, int32_t min, int32_t max, int32_t position,
                   int32_t frequency = 1, bool boVertical = false);
    int32_t Min() const { return FMin; }
    int32_t Max() const { return FMax; }
    void SetRange(int32_t min, int32_t max);
    int32_t Frequency() const { return FFrequency; }
    void SetFrequency(int32_t frequency);
    bool Vertical() const { return FVertical; }
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t position);
    void UserSetPosition(int32_t position) { SetPosition(position); }
    TControlEvent OnChange;

private:
    int32_t FMin, FMax, FPosition, FFrequency;
    bool FVertical;
};

// A spin edit: the value stays within Min..Max; a changed value raises OnChange.
class TSpinEditModel : public TControl {
public:
    TSpinEditModel(TControlNotifier& n, std::string name, int32_t min, int32_t max, int32_t value);
    int32_t Min() const { return FMin; }
    int32_t Max() const { return FMax; }
    int32_t Value() const { return FValue; }
    void SetValue(int32_t value);
    void UserSetValue(int32_t value) { SetValue(value); }
    TControlEvent OnChange;

private:
    int32_t FMin, FMax, FValue;
};

// An LED-style value display: Caption is its text. In edit mode its lit segments turn lime green.
class TLedDisplayModel : public TControl {
public:
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kLime = 0x00FF00;
    TLedDisplayModel(TControlNotifier& n, std::string name, std::string text)
        : TControl(n, TControlKind::LedDisplay, std::move(name), 0, std::move(text)) {}
    bool EditMode() const { return FEditMode; }
    void SetEditMode(bool edit);
    // 0xRRGGBB of the lit segments.
    uint32_t SegmentColour() const { return FColour; }
    void SetSegmentColour(uint32_t colour);
    void UserClick() { if (OnClick) OnClick(); }
    TControlEvent OnClick;

private:
    bool FEditMode = false;
    uint32_t FColour = kWhite;
};

// An up/down button pair; Value is the step base the window keeps with it (no range of its own).
class TSpinButtonsModel : public TControl {
public:
    TSpinButtonsModel(TControlNotifier& n, std::string name)
        : TControl(n, TControlKind::SpinButtons, std::move(name)) {}
    int32_t Value() const { return FValue; }
    void SetValue(int32_t value);
    void UserDownLeftClick() { if (OnDownLeftClick) OnDownLeftClick(); }
    void UserUpRightClick() { if (OnUpRightClick) OnUpRightClick(); }
    TControlEvent OnDownLeftClick, OnUpRightClick;

private:
    int32_t FValue = 0;
};

class TProgressBarModel : public TControl {
public:
    TProgressBarModel(TControlNotifier& n, std::string name, int32_t min, int32_t max)
        : TControl(n, TControlKind::ProgressBar, std::move(name)), FMin(min), FMax(max) {}
    int32_t Min() const { return FMin; }
    int32_t Max() const { return FMax; }
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t position);

private:
    int32_t FMin, FMax, FPosition = 0;
};

class TStatusBarModel : public TControl {
public:
    TStatusBarModel(TControlNotifier& n, std::string name, int32_t panelCount)
        : TControl(n, TControlKind::StatusBar, std::move(name)), FPanels(panelCount) {}
    const std::vector<std::string>& Panels() const { return FPanels; }
    // Panel index from 0 ("panel 3" is index 2).
    const std::string& PanelText(size_t index) const { return FPanels.at(index); }
    void SetPanelText(size_t index, const std::string& text);

private:
    std::vector<std::string> FPanels;
};

// A timer is a model too: the view (or a test, or the command line loop) runs Tick every Interval ms
// while it is enabled.
class TTimerModel : public TControl {
public:
    TTimerModel(TControlNotifier& n, std::string name, int32_t interval, bool enabled)
        : TControl(n, TControlKind::Timer, std::move(name)), FInterval(interval) { SetEnabledQuietly(enabled); }
    int32_t Interval() const { return FInterval; }
    void SetInterval(int32_t interval);
    void Tick() { if (Enabled() && OnTimer) OnTimer(); }
    TControlEvent OnTimer;

private:
    void SetEnabledQuietly(bool enabled);
    int32_t FInterval;
};

class TTabSheetModel : public TControl {
public:
    TTabSheetModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag)
        : TControl(n, TControlKind::TabSheet, std::move(name), tag, std::move(caption)) {}
};

// The page control: the program sets the visible page without an event; the user's choice raises
// OnChange after the page is shown.
class TPageControlModel : public TControl {
public:
    TPageControlModel(TControlNotifier& n, std::string name, std::vector<TTabSheetModel*> pages)
        : TControl(n, TControlKind::PageControl, std::move(name)), FPages(std::move(pages)) {}
    const std::vector<TTabSheetModel*>& Pages() const { return FPages; }
    int32_t ActivePageIndex() const { return FActive; }
    const TTabSheetModel* ActivePage() const;
    void SetActivePageIndex(int32_t index);
    void SetActivePage(const TTabSheetModel& page);
    void UserSelectPage(int32_t index);
    TControlEvent OnChange;

private:
    std::vector<TTabSheetModel*> FPages;
    int32_t FActive = 0;
};

class TMenuItemModel : public TControl {
public:
    TMenuItemModel(TControlNotifier& n, std::string name, std::string caption, int32_t tag,
                   std::vector<TMenuItemModel*> items = {})
        : TControl(n, TControlKind::MenuItem, std::move(name), tag, std::move(caption)), FItems(std::move(items)) {}
    // A menu's entries; empty for a command.
    const std::vector<TMenuItemModel*>& Items() const { return FItems; }
    void UserClick() { if (OnClick) OnClick(); }
    TControlEvent OnClick;

private:
    std::vector<TMenuItemModel*> FItems;
};

// A list view with columns, groups and items. The view reports the geometry of what it shows (row
// rectangles and column widths in its own pixels), so the model can answer hit tests headless.
class TListViewModel : public TControl {
public:
    enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    struct TColumn {
        std::string stCaption;
        int32_t iWidth = 0;
    };
    struct TGroup {
        int32_t iGroupId = 0;
        std::string stHeader;
        int32_t iTitleImage = -1;
    };
    struct TItem {
        TItem() = default;
        TItem(std::string caption, std::vector<std::string> subItems = {}, int32_t groupId = -1, int32_t image = -1)
            : stCaption(std::move(caption)), SubItems(std::move(subItems)), iGroupId(groupId), iImageIndex(image) {}
        std::string stCaption;
        std::vector<std::string> SubItems;
        int32_t iGroupId = -1;
        int32_t iImageIndex = -1;
        // Per cell (0 = the caption's column): the image shown in that cell, -1 for none.
        std::vector<int32_t> SubItemImages;
    };
    struct THit {
        int32_t iItem = -1;
        int32_t iSubItem = 0;  // 0 = the caption's column
    };

    TListViewModel(TControlNotifier& n, std::string name, TViewStyle style, bool boGroupView = false,
                   bool boEditable = false);

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle style);
    bool GroupView() const { return FGroupView; }
    bool Editable() const { return FEditable; }
    const std::vector<TColumn>& Columns() const { return FColumns; }
    const std::vector<TGroup>& Groups() const { return FGroups; }
    const std::vector<TItem>& Items() const { return FItems; }
    void ClearColumns();
    void AddColumn(std::string caption, int32_t width);
    void ClearGroups();
    void AddGroup(TGroup group);
    void ClearItems();
    void AddItem(TItem item);
    // Changes one item in place (for markers and renames); ignored out of range.
    void SetItem(int32_t index, TItem item);
    void SetCellImage(int32_t item, int32_t cell, int32_t image);
    // Rebuilds made between Begin and EndUpdate reach the view as one change.
    void BeginUpdate();
    void EndUpdate();
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t index);

    // Geometry reported by the view: the top of the first row, the height of each row, and the
    // pixel width of each column as drawn (in report style), all in the list's own coordinates.
    void ReportGeometry(int32_t firstRowTop, int32_t rowHeight, std::vector<int32_t> columnWidths);
    // The item and cell under a point; nullopt when no row lies there.
    std::optional<THit> HitTest(int32_t x, int32_t y) const;

    // User input. A press carries the point and whether it is the press of a double click.
    void UserMouseDown(int32_t x, int32_t y, bool boDoubleClick);
    void UserDblClick() { if (OnDblClick) OnDblClick(); }
    void UserSelectItem(int32_t index);
    // The user finished renaming an item in place; the model keeps the caption until the window
    // rebuilds the list.
    void UserEdited(int32_t index, const std::string& text);
    std::function<void(int32_t x, int32_t y, bool boDoubleClick)> OnMouseDown;
    TControlEvent OnDblClick;
    std::function<void(int32_t item, bool selected)> OnSelectItem;
    std::function<void(int32_t item, const std::string& text)> OnEdited;

private:
    void ChangedUnlessUpdating();

    TViewStyle FViewStyle;
    bool FGroupView;
    bool FEditable;
    std::vector<TColumn> FColumns;
    std::vector<TGroup> FGroups;
    std::vector<TItem> FItems;
    int32_t FItemIndex = -1;
    int32_t FUpdating = 0;
    bool FPendingChange = false;
    int32_t FFirstRowTop = 0;
    int32_t FRowHeight = 0;
    std::vector<int32_t> FColumnWidths;
};

// The window itself: bounds (outer size), caption, the active visual style, keyboard focus, and the
// two requests a view must act on: close the window, end the program.
class TFormModel : public TControl {
public:
    TFormModel(TControlNotifier& n, std::string name, std::string caption)
        : TControl(n, TControlKind::Form, std::move(name), 0, std::move(caption)) {}
    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    // The view reports a size or position the user gave the window; the window's resize handling
    // follows (the view calls FormResize).
    void UserSetBounds(int32_t left, int32_t top, int32_t width, int32_t height) { SetBounds(left, top, width, height); }
    // Name of the style to draw with ("Silver", "Stellar", "Sterling", "Jet").
    const std::string& StyleName() const { return FStyleName; }
    void SetStyleName(const std::string& style);
    // The control that should hold the keyboard focus (its name); empty for none.
    const std::string& FocusedControl() const { return FFocused; }
    void SetFocusedControl(const std::string& name);
    bool CloseRequested() const { return FCloseRequested; }
    void RequestClose();
    bool TerminateRequested() const { return FTerminateRequested; }
    void RequestTerminate();

private:
    int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    std::string FStyleName;
    std::string FFocused;
    bool FCloseRequested = false;
    bool FTerminateRequested = false;
};

}  // namespace quenthal
