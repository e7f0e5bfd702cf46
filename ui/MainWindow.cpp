/*
 * Builds a Qt window over the control models of a TFmGenerator and keeps the two in step. Each
 * builder creates a widget, connects its user signals to the model's User calls through RunEvent,
 * and registers a mirror that copies the model's state back into the widget. ControlChanged runs
 * one control's mirror and MirrorAll runs them all. RunEvent times each handler with THandlerTimes
 * and then mirrors its source. Mirrors that set a user-editable value block that widget's signals,
 * so the model's own change never comes back as a user action.
 */
#include "ui/MainWindow.h"

#include "ui/Artwork.h"
#include "ui/HandlerTimes.h"
#include "ui/LedDisplay.h"
#include "ui/PresetList.h"
#include "ui/SpinButtons.h"
#include "ui/Styles.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace quenthal::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Menu and button captions: an ampersand is a letter, not a mnemonic.
QString Literal(const std::string& text) { return Q(text).replace('&', "&&"); }

void MirrorCommon(const TControl& model, QWidget* widget) {
    widget->setEnabled(model.Enabled());
    widget->setVisible(model.Visible());
}

// Takes a packed 0xRRGGBB value; any bits above the lowest 24 are ignored.
QColor ColourOf(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

TMainWindow::TMainWindow(TFmGenerator& window, QWidget* parent)
    : QMainWindow(parent), G(window), C(window.Controls()) {
    setObjectName(Q(C.Form.Name()));
    setWindowIcon(ProgramIcon());
    BuildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);

    auto* pages = new QTabWidget(central);
    pages->setObjectName(Q(C.RzPageControl1.Name()));
    pages->setUsesScrollButtons(false);
    pages->setIconSize(QSize(14, 14));
    // Page index order of the model: white, pink, sweep, square, sine.
    QWidget* pageWidgets[] = {BuildWhitePage(), BuildPinkPage(), BuildSweepPage(), BuildSquarePage(), BuildSinePage()};
    const auto& sheets = C.RzPageControl1.Pages();
    for (size_t i = 0; i < sheets.size(); ++i) {
        pages->addTab(pageWidgets[i], PresetKindIcon(static_cast<int>(5 - i)), Literal(sheets[i]->Caption()));
        const int index = static_cast<int>(i);
        TTabSheetModel* sheet = sheets[i];
        FWidgets[sheet->Name()] = pageWidgets[i];
        pageWidgets[i]->setObjectName(Q(sheet->Name()));
        // Each sheet has its own mirror keyed by its model, so a caption, enabled or visible
        // change of one sheet updates only its tab.
        FMirrors[sheet] = [pages, index, sheet] {
            pages->setTabText(index, Literal(sheet->Caption()));
            pages->setTabEnabled(index, sheet->Enabled());
            pages->setTabVisible(index, sheet->Visible());
        };
    }
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Passing the page control as the source makes RunEvent mirror it afterwards, so the tab
        // ends on whatever page the model settled on.
        RunEvent([this, index] { C.RzPageControl1.UserSelectPage(index); }, &C.RzPageControl1);
    });
    Register(C.RzPageControl1, pages, [this, pages] {
        // Without the blocker, setCurrentIndex would emit currentChanged and send the model's own
        // page change back as a user selection.
        const QSignalBlocker quiet(pages);
        pages->setCurrentIndex(C.RzPageControl1.ActivePageIndex());
    });
    top->addWidget(pages, 1);
    top->addWidget(BuildMasterColumn());
    top->addWidget(BuildPresetColumn());
    layout->addLayout(top, 1);
    layout->addWidget(BuildFooter());

    auto* progress = new QProgressBar(central);
    progress->setTextVisible(false);
    Register(C.ProgressBar1, progress, [this, progress] {
        progress->setRange(C.ProgressBar1.Min(), C.ProgressBar1.Max());
        progress->setValue(C.ProgressBar1.Position());
    });
    layout->addWidget(progress);
    setCentralWidget(central);
    BuildStatusBar();
    BindTimers();
    // The form registers with this window as its widget, so Register skips the common enabled and
    // visible mirror, the object name and the WidgetOf entry for it.
    Register(C.Form, this, [this] { MirrorForm(); });
    // Key preview: every key release in the window reaches the window first.
    qApp->installEventFilter(this);
}

TMainWindow::~TMainWindow() {
    qApp->removeEventFilter(this);
    // The observer is cleared only while it is still this window, so an observer set by other code
    // is left alone.
    if (C.Notifier.Observer() == this) C.Notifier.SetObserver(nullptr);
}

// ---- Mirroring ------------------------------------------------------------------------------------

void TMainWindow::Register(const TControl& control, QWidget* widget, std::function<void()> mirror) {
    // A real child widget gets the control's name, is listed for WidgetOf, and has enabled and
    // visible mirrored before its own mirror runs. A later Register for the same control replaces
    // the earlier mirror. The mirror holds the control by reference, so the model must outlive the
    // window.
    if (widget && widget != this) {
        widget->setObjectName(Q(control.Name()));
        FWidgets[control.Name()] = widget;
        FMirrors[&control] = [&control, widget, mirror = std::move(mirror)] {
            MirrorCommon(control, widget);
            if (mirror) mirror();
        };
    } else {
        FMirrors[&control] = std::move(mirror);
    }
}

void TMainWindow::ControlChanged(const TControl& control) {
    const auto mirror = FMirrors.find(&control);
    // A control with no registered mirror, or an empty one, is ignored.
    if (mirror != FMirrors.end() && mirror->second) mirror->second();
}

void TMainWindow::MirrorAll() {
    // Runs every control's mirror once, bringing every widget up to the model's state.
    for (TControl* control : C.AllControls()) ControlChanged(*control);
}

void TMainWindow::RunEvent(const std::function<void()>& event, const TControl* source, const char* what) {
    THandlerTimes& times = THandlerTimes::Instance();
    // The timing label is the source's name, else what, else "window event".
    times.BeginHandler(source ? source->Name() : what ? what : "window event");
    RunUserEvent(event);
    times.EndHandler();
    // Mirroring the source after its handler shows the state the model ended in; for example, a
    // toggle button the model did not press goes back unchecked.
    if (source) ControlChanged(*source);
}

QWidget* TMainWindow::WidgetOf(const std::string& name) const {
    const auto found = FWidgets.find(name);
    return found == FWidgets.end() ? nullptr : found->second;
}

QAction* TMainWindow::ActionOf(const std::string& name) const {
    const auto found = FActions.find(name);
    return found == FActions.end() ? nullptr : found->second;
}

void TMainWindow::MirrorForm() {
    const TFormModel& form = C.Form;
    setWindowTitle(Q(form.Caption()));
    // An empty style name leaves the current style in place.
    if (!form.StyleName().empty()) ApplyStyle(form.StyleName());
    // The window is resized only to positive sizes that differ from its own. The resizeEvent this
    // causes finds the window equal to the model and returns without calling FormResize.
    if (form.Width() > 0 && form.Height() > 0 && (width() != form.Width() || height() != form.Height()))
        resize(form.Width(), form.Height());
    if (pos() != QPoint(form.Left(), form.Top())) move(form.Left(), form.Top());
    // Focus moves only when the named control has a registered widget.
    if (!form.FocusedControl().empty())
        if (QWidget* focus = WidgetOf(form.FocusedControl())) focus->setFocus(Qt::OtherFocusReason);
    if (form.CloseRequested() || form.TerminateRequested()) OnEndRequested();
}

void TMainWindow::OnEndRequested() {
    // Leave the event loop once the running handler has returned; the program entry then runs
    // FormDestroy.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---- Window events --------------------------------------------------------------------------------

void TMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const TFormModel& form = C.Form;
    // An equal size means the window only followed the model, so only sizes that differ from the
    // model reach FormResize.
    if (width() == form.Width() && height() == form.Height()) return;
    RunEvent(
        [this] {
            C.Form.UserSetBounds(x(), y(), width(), height());
            G.FormResize();
        },
        nullptr, "FormResize");
}

void TMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // As in resizeEvent, moves that match the model are not reported. UserSetBounds always gets
    // the full position and size.
    if (x() == C.Form.Left() && y() == C.Form.Top()) return;
    RunEvent([this] { C.Form.UserSetBounds(x(), y(), width(), height()); }, nullptr, "FormMove");
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    // Quit and the end requests close the window themselves; any other close stops the output first.
    if (!C.Form.CloseRequested() && !C.Form.TerminateRequested()) RunEvent([this] { G.FormClose(); }, nullptr, "FormClose");
    // The close is always accepted and the event loop is then asked to quit, so the window never
    // refuses a close.
    event->accept();
    OnEndRequested();
}

uint16_t TMainWindow::VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    // For example, Key_5 with the keypad modifier gives Numpad0 + 5, and without it Digit0 + 5.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        const uint16_t digit = static_cast<uint16_t>(qtKey - Qt::Key_0);
        return static_cast<uint16_t>((modifiers & Qt::KeypadModifier ? VirtualKey::Numpad0 : VirtualKey::Digit0) + digit);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(qtKey);  // VK_A..VK_Z
    switch (qtKey) {
        case Qt::Key_Return: case Qt::Key_Enter: return VirtualKey::Return;
        case Qt::Key_Backspace: return VirtualKey::Back;
        case Qt::Key_Delete: return VirtualKey::Delete;
        case Qt::Key_Escape: return VirtualKey::Escape;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        // 0 marks an unmapped key, and eventFilter then sends nothing.
        default: return 0;
    }
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyRelease) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Once per release (an unhandled key travels up the parents), only for this window, and not for
    // the releases that auto-repeat sends while a key is held.
    if (!widget || widget->window() != this || key->isAutoRepeat()) return false;
    // Without a focus widget the window itself is the target, so a release in an unfocused window
    // still reaches FormKeyUp.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget != target) return false;
    if (const uint16_t vk = VirtualKeyOf(key->key(), key->modifiers())) RunEvent([this, vk] { G.FormKeyUp(vk); }, nullptr, "FormKeyUp");
    // The filter never consumes the event, so widgets still receive every key release.
    return false;
}

// ---- Menus, status bar, timers ----------------------------------------------------------------------

void TMainWindow::BuildMenus() {
    for (TMenuItemModel* top : C.MainMenu) {
        QAction* topAction = nullptr;
        // A top item without children becomes a plain action on the menu bar; one with children
        // becomes a drop-down menu.
        if (top->Items().empty()) {
            topAction = menuBar()->addAction(Literal(top->Caption()));
            // Menu clicks pass no source to RunEvent, so an item is not mirrored after its
            // handler; its mirror runs only through ControlChanged.
            connect(topAction, &QAction::triggered, this, [this, top] { RunEvent([top] { top->UserClick(); }, nullptr, top->Name().c_str()); });
        } else {
            QMenu* menu = menuBar()->addMenu(Literal(top->Caption()));
            menu->setObjectName(Q(top->Name()));
            topAction = menu->menuAction();
            for (TMenuItemModel* item : top->Items()) {
                QAction* action = menu->addAction(Literal(item->Caption()));
                action->setObjectName(Q(item->Name()));
                connect(action, &QAction::triggered, this, [this, item] { RunEvent([item] { item->UserClick(); }, nullptr, item->Name().c_str()); });
                FActions[item->Name()] = action;
                FMirrors[item] = [item, action] {
                    action->setText(Literal(item->Caption()));
                    action->setEnabled(item->Enabled());
                    action->setVisible(item->Visible());
                };
            }
        }
        // Both kinds of top item end as an action listed under the item's name for ActionOf.
        topAction->setObjectName(Q(top->Name()));
        FActions[top->Name()] = topAction;
        FMirrors[top] = [top, topAction] {
            topAction->setText(Literal(top->Caption()));
            topAction->setEnabled(top->Enabled());
            topAction->setVisible(top->Visible());
        };
    }
}

void TMainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(Q(C.StatusBar1.Name()));
    bar->setSizeGripEnabled(true);
    std::vector<QLabel*> panels;
    // The first three panels stretch 2 : 1 : 5; any further panel gets 1.
    const int stretches[] = {2, 1, 5};
    for (size_t i = 0; i < C.StatusBar1.Panels().size(); ++i) {
        auto* panel = new QLabel(bar);
        // Panels are named StatusPanel1, StatusPanel2 and so on, counting from 1.
        panel->setObjectName(QString("StatusPanel%1").arg(i + 1));
        panel->setMinimumWidth(60);
        bar->addWidget(panel, i < 3 ? stretches[i] : 1);
        panels.push_back(panel);
    }
    FWidgets[C.StatusBar1.Name()] = bar;
    // The panel count is fixed when the bar is built. The mirror copies every panel's text and
    // leaves enabled and visible alone.
    FMirrors[&C.StatusBar1] = [this, panels] {
        for (size_t i = 0; i < panels.size(); ++i) panels[i]->setText(Q(C.StatusBar1.PanelText(i)));
    };
}

void TMainWindow::BindTimers() {
    // Both timers share one setup, and each calls Tick on its own model through RunEvent, labelled
    // with the model's name.
    for (TTimerModel* model : {&C.GuiTimer, &C.TimerGUIHelper}) {
        auto* timer = new QTimer(this);
        timer->setObjectName(Q(model->Name()));
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, model] { RunEvent([model] { model->Tick(); }, nullptr, model->Name().c_str()); });
        FMirrors[model] = [model, timer] {
            // An interval of 0 or less runs as 1 ms. The timer restarts only when it is stopped or
            // its interval has changed, so mirroring an unchanged timer does not reset its
            // countdown. No timer runs until its first mirror.
            const int interval = std::max(1, model->Interval());
            if (!model->Enabled()) {
                timer->stop();
            } else if (!timer->isActive() || timer->interval() != interval) {
                timer->start(interval);
            }
        };
    }
}

// ---- Control binders --------------------------------------------------------------------------------

QLabel* TMainWindow::Label(TLabelModel& model) {
    auto* label = new QLabel;
    // Besides enabled and visible, a label mirrors only its caption.
    Register(model, label, [&model, label] { label->setText(Q(model.Caption())); });
    return label;
}

QWidget* TMainWindow::Button(TButtonModel& model) {
    auto* button = new QPushButton;
    button->setCheckable(model.Toggle());
    // TabFocus keeps a mouse click from moving the keyboard focus to the button.
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, [this, &model] { RunEvent([&model] { model.UserClick(); }, &model); });
    Register(model, button, [&model, button] {
        const QSignalBlocker quiet(button);
        button->setText(Literal(model.Caption()));
        button->setChecked(model.Down());
    });
    return button;
}

QWidget* TMainWindow::CheckBox(TCheckBoxModel& model) {
    auto* box = new QCheckBox;
    // clicked fires only for user actions, not for the mirror's setChecked.
    connect(box, &QCheckBox::clicked, this, [this, &model] { RunEvent([&model] { model.UserClick(); }, &model); });
    Register(model, box, [&model, box] {
        const QSignalBlocker quiet(box);
        box->setText(Literal(model.Caption()));
        box->setChecked(model.Checked());
    });
    return box;
}

QWidget* TMainWindow::RadioButton(TRadioButtonModel& model) {
    auto* radio = new QRadioButton;
    // The model keeps the group; Qt's own exclusivity would decide before the model does.
    radio->setAutoExclusive(false);
    // As with the check box, only a user click reaches the model, and the mirror then checks
    // whatever radio the model says.
    connect(radio, &QRadioButton::clicked, this, [this, &model] { RunEvent([&model] { model.UserClick(); }, &model); });
    Register(model, radio, [&model, radio] {
        const QSignalBlocker quiet(radio);
        radio->setText(Literal(model.Caption()));
        radio->setChecked(model.Checked());
    });
    return radio;
}

QWidget* TMainWindow::RadioGroup(TRadioGroupModel& model) {
    auto* group = new QGroupBox;
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    std::vector<QRadioButton*> radios;
    // There is at least one column. Item i goes to row i / columns and column i % columns; for
    // example, 5 items in 2 columns put item 4 alone in row 2.
    const int columns = std::max(1, model.Columns());
    for (size_t i = 0; i < model.Items().size(); ++i) {
        auto* radio = new QRadioButton(Literal(model.Items()[i]), group);
        radio->setAutoExclusive(false);
        radio->setObjectName(Q(model.Name() + "Item" + std::to_string(i)));
        grid->addWidget(radio, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        connect(radio, &QRadioButton::clicked, this, [this, &model, i] {
            RunEvent([&model, i] { model.UserSelect(static_cast<int32_t>(i)); }, &model);
        });
        radios.push_back(radio);
    }
    Register(model, group, [&model, group, radios] {
        group->setTitle(Literal(model.Caption()));
        for (size_t i = 0; i < radios.size(); ++i) {
            const QSignalBlocker quiet(radios[i]);
            // Only the item at ItemIndex is checked, and none is when the index is out of range,
            // such as -1.
            radios[i]->setChecked(static_cast<int32_t>(i) == model.ItemIndex());
        }
    });
    return group;
}

QWidget* TMainWindow::ComboBox(TComboBoxModel& model) {
    auto* combo = new QComboBox;
    combo->setEditable(model.Editable());
    // NoInsert keeps Enter from adding typed text to the list; the items come only from the model.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // activated is emitted only for a user's choice, so the mirror's setCurrentIndex causes no
    // event.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, &model](int index) {
        RunEvent([&model, index] { model.UserSelect(index); }, &model);
    });
    if (model.Editable()) {
        // Typed text is taken when the user confirms it (Enter or leaving the field), not per key.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, &model, combo] {
            const std::string text = combo->currentText().toStdString();
            // Unchanged text sends nothing, so leaving the field without editing is not an event.
            if (text == model.Text()) return;
            RunEvent([&model, text] { model.UserSetText(text); }, &model);
        });
    }
    Register(model, combo, [&model, combo] {
        const QSignalBlocker quiet(combo);
        QStringList items;
        for (const auto& item : model.Items()) items << Q(item);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        // The list is rebuilt only when its items differ from the model's, so mirroring the same
        // items does not clear and refill it.
        if (shown != items) {
            combo->clear();
            combo->addItems(items);
        }
        // An ItemIndex of -1 leaves no entry selected.
        combo->setCurrentIndex(model.ItemIndex());
        // For an editable box, the model's text is set after the index and is what stays shown.
        if (model.Editable()) combo->setEditText(Q(model.Text()));
    });
    return combo;
}

QWidget* TMainWindow::TrackBar(TTrackBarModel& model) {
    auto* slider = new QSlider(model.Vertical() ? Qt::Vertical : Qt::Horizontal);
    if (model.Vertical()) {
        // The minimum sits at the top, as on the original fader.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
    }
    slider->setTickPosition(model.Vertical() ? QSlider::TicksBothSides : QSlider::TicksBelow);
    connect(slider, &QSlider::valueChanged, this, [this, &model](int value) {
        RunEvent([&model, value] { model.UserSetPosition(value); }, &model);
    });
    Register(model, slider, [&model, slider] {
        const QSignalBlocker quiet(slider);
        // The range is set before the value so the new position is not clamped to the old range;
        // for example, moving to 900 while the old maximum is 100 would otherwise stick at 100.
        slider->setRange(model.Min(), model.Max());
        // Frequency sets both the tick spacing and the PageUp and PageDown step, at least 1.
        slider->setTickInterval(std::max(1, model.Frequency()));
        slider->setPageStep(std::max(1, model.Frequency()));
        slider->setValue(model.Position());
    });
    return slider;
}

QWidget* TMainWindow::SpinEdit(TSpinEditModel& model) {
    auto* spin = new QSpinBox;
    // valueChanged fires for each accepted change, typing and arrows alike, and each one is a
    // separate event.
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, &model](int value) {
        RunEvent([&model, value] { model.UserSetValue(value); }, &model);
    });
    Register(model, spin, [&model, spin] {
        const QSignalBlocker quiet(spin);
        // As with the slider, the range comes before the value.
        spin->setRange(model.Min(), model.Max());
        spin->setValue(model.Value());
    });
    return spin;
}

QWidget* TMainWindow::Led(TLedDisplayModel& model, int cells, const QString& unit) {
    auto* led = new TLedDisplay(cells, unit);
    led->OnClick = [this, &model] { RunEvent([&model] { model.UserClick(); }, &model); };
    Register(model, led, [&model, led] {
        led->SetText(Q(model.Caption()));
        led->SetSegmentColour(ColourOf(model.SegmentColour()));
        // EditMode is kept as a dynamic property of the widget.
        led->setProperty("editMode", model.EditMode());
    });
    return led;
}

QWidget* TMainWindow::Spin(TSpinButtonsModel& model) {
    auto* spin = new TSpinButtons;
    spin->OnUpRightClick = [this, &model] { RunEvent([&model] { model.UserUpRightClick(); }, &model); };
    spin->OnDownLeftClick = [this, &model] { RunEvent([&model] { model.UserDownLeftClick(); }, &model); };
    // Only enabled and visible are mirrored; the spin buttons hold no state of their own.
    Register(model, spin, nullptr);
    return spin;
}

QWidget* TMainWindow::OutputList(TListViewModel& model) {
    // The list gets a runner that wraps each of its events in RunEvent with this model as the
    // source, so they are timed and mirrored like any control's.
    auto* list = new TOutputList(model, [this, &model](const std::function<void()>& event) { RunEvent(event, &model); });
    Register(model, list, [list] { list->Mirror(); });
    list->setMinimumHeight(80);
    return list;
}

// ---- Layout ---------------------------------------------------------------------------------------

namespace {

// A display with its spin pair, side by side.
QWidget* Pair(QWidget* display, QWidget* spin) {
    // spin may be null, which gives the display alone.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(display);
    if (spin) row->addWidget(spin);
    return box;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretchAtEnd = true) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (QWidget* widget : widgets) row->addWidget(widget);
    // The closing stretch keeps the widgets at their natural width on the left.
    if (stretchAtEnd) row->addStretch(1);
    return row;
}

QWidget* Page(QLayout* content) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(content);
    return page;
}

}  // namespace

QWidget* TMainWindow::BuildSinePage() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    auto* group = new QGroupBox;
    Register(C.GbParameterSine, group, [this, group] { group->setTitle(Literal(C.GbParameterSine.Caption())); });
    auto* grid = new QVBoxLayout(group);
    grid->setSpacing(5);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addLayout(Row({Led(C.EdFrequency, 6, "Hz"), Pair(Led(C.EdSineGain, 4, "dB"), Spin(C.RzSpinSineGain)),
                         Button(C.spSineGainOff), Button(C.sbSineMuteAll)}));
    grid->addLayout(Row({CheckBox(C.CbIdenticalChannelsSine), Label(C.LbSineCount), SpinEdit(C.SeSineCount)}));
    grid->addLayout(Row({CheckBox(C.CbTimeLimit), Pair(Led(C.RzLEDBurstSec, 2, {}), Spin(C.RzSpinBurstSec)),
                         Label(C.lb_timelimit_ms)}));
    layout->addWidget(group);
    layout->addWidget(OutputList(C.ListViewOutSine), 1);
    // The selection holders are never shown; they exist so the view mirrors them like any control.
    layout->addLayout(Row({ComboBox(C.CbChannelSine), ComboBox(C.CbSine), Label(C.LbNoChannelSine)}));
    return Page(layout);
}

QWidget* TMainWindow::BuildSquarePage() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    layout->addLayout(Row({Led(C.EDSquareFrequenz, 6, "Hz"), Pair(Led(C.EdSquareGain, 4, "dB"), Spin(C.RzSpinSquareGain)),
                           CheckBox(C.CbIdenticalChannelsSqaure)}));
    auto* ratio = new QVBoxLayout;
    ratio->setSpacing(0);
    // The ratio slider, like the sweep duration slider, is fixed at 200 pixels wide next to its
    // caption.
    QWidget* slider = TrackBar(C.rect_tbratio);
    slider->setFixedWidth(200);
    ratio->addWidget(slider);
    ratio->addWidget(Label(C.lbRatio));
    auto* ratioRow = new QHBoxLayout;
    ratioRow->addLayout(ratio);
    ratioRow->addStretch(1);
    layout->addLayout(ratioRow);
    layout->addWidget(OutputList(C.ListViewOutSquare), 1);
    layout->addLayout(Row({ComboBox(C.cbchannelSquare)}));
    return Page(layout);
}

QWidget* TMainWindow::BuildSweepPage() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(10);
    auto* arrow = new QLabel(QString::fromUtf8("\u2192"));
    arrow->setObjectName("SweepArrow");
    QFont big = arrow->font();
    big.setPointSize(big.pointSize() + 6);
    arrow->setFont(big);
    layout->addLayout(Row({Led(C.EDSweepFrequenzStart, 6, "Hz"), arrow, Led(C.EDSweepFrequenzStop, 6, "Hz")}));
    layout->addLayout(Row({Pair(Led(C.EDSweepGain, 4, "dB"), Spin(C.RzSpinSweepGain))}));
    QWidget* duration = TrackBar(C.trSweepDurationSec);
    duration->setFixedWidth(200);
    layout->addLayout(Row({duration, Label(C.lbSweepDuration)}));
    layout->addLayout(Row({CheckBox(C.cbSweepLoop)}));
    layout->addStretch(1);
    return Page(layout);
}

QWidget* TMainWindow::BuildPinkPage() {
    auto* layout = new QVBoxLayout;
    layout->addLayout(Row({Pair(Led(C.SePinkNoiseGain2, 5, "dB"), Spin(C.RzSpinSePinkNoiseGain2))}));
    layout->addStretch(1);
    return Page(layout);
}

QWidget* TMainWindow::BuildWhitePage() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(10);
    layout->addLayout(Row({Pair(Led(C.SeWhiteNoiseGain2, 5, "dB"), Spin(C.RzSpinSeWhiteNoiseGain2))}));
    layout->addLayout(Row({RadioButton(C.RbRectangle), RadioButton(C.RbTriangle)}));
    layout->addStretch(1);
    return Page(layout);
}

QWidget* TMainWindow::BuildMasterColumn() {
    auto* column = new QWidget;
    column->setObjectName("MasterColumn");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 22, 0, 0);
    layout->setSpacing(4);
    QWidget* led = Led(C.RzLEDMasterGainL, 5, {});
    layout->addWidget(led, 0, Qt::AlignHCenter);
    QWidget* fader = TrackBar(C.TbVolumeL);
    layout->addWidget(fader, 1, Qt::AlignHCenter);
    QWidget* mute = Button(C.sbMuteL);
    // The mute button is as wide as the master display: 5 places and no unit give 5 × 15 + 10 = 85
    // pixels.
    mute->setFixedWidth(led->sizeHint().width());
    layout->addWidget(mute, 0, Qt::AlignHCenter);
    return column;
}

QWidget* TMainWindow::BuildPresetColumn() {
    auto* column = new QWidget;
    column->setObjectName("PresetColumn");
    // The preset column has a fixed width, so the page tabs, added with stretch 1, take all extra
    // width of the top row.
    column->setFixedWidth(230);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* list = new TPresetList(C.rzListViewSpeichertasten, [this](const std::function<void()>& event) {
        RunEvent(event, &C.rzListViewSpeichertasten);
    });
    Register(C.rzListViewSpeichertasten, list, [list] { list->Mirror(); });
    layout->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button(C.sbSaveMemoryKeys));
    buttons->addWidget(Button(C.sbClearMemoryKeys));
    layout->addLayout(buttons);
    layout->addWidget(RadioGroup(C.RadioGroup1));
    return column;
}

QWidget* TMainWindow::BuildFooter() {
    auto* footer = new QFrame;
    footer->setObjectName("Footer");
    auto* grid = new QGridLayout(footer);
    grid->setContentsMargins(6, 3, 6, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(1);
    QWidget* driver = ComboBox(C.DriverCombo);
    driver->setMinimumWidth(170);
    driver->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QWidget* rates = ComboBox(C.cbSampleRates);
    rates->setFixedWidth(90);
    QLabel* outputs = Label(C.lbChannelsOut);
    outputs->setAlignment(Qt::AlignCenter);
    QLabel* buffer = Label(C.lbASIOControl);
    buffer->setAlignment(Qt::AlignCenter);
    QWidget* start = Button(C.sbStart);
    start->setMinimumWidth(90);
    start->setMinimumHeight(30);
    grid->addWidget(Label(C.Label3), 0, 0);
    grid->addWidget(Label(C.Label7), 0, 1);
    grid->addWidget(Label(C.Label8), 0, 2, Qt::AlignCenter);
    grid->addWidget(buffer, 0, 3);
    grid->addWidget(driver, 1, 0);
    grid->addWidget(rates, 1, 1);
    grid->addWidget(outputs, 1, 2);
    grid->addWidget(Button(C.spASIOControl), 1, 3);
    // Start spans both rows in the last column, and only column 0, the driver, takes extra width.
    grid->addWidget(start, 0, 4, 2, 1);
    grid->setColumnStretch(0, 1);
    return footer;
}

}  // namespace quenthal::ui
