#pragma once
// The main window's Qt view: lays out a widget for every control model of TFmGenerator, mirrors each
// model change into its widget, and hands every user action to the model's User* call through the
// default error display. It decides nothing: what to show and what an action does is the window
// logic's.

#include "app/ViewContract.h"
#include "ui/OutputList.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>

class QAction;
class QLabel;
class QTimer;

namespace quenthal::ui {

class TMainWindow : public QMainWindow, public IControlObserver {
public:
    explicit TMainWindow(TFmGenerator& window, QWidget* parent = nullptr);
    ~TMainWindow() override;

    void ControlChanged(const TControl& control) override;
    // Mirrors every control; the view calls it once after attaching.
    void MirrorAll();
    // Runs one user action through the default error display, then mirrors the control it came
    // from (a widget may have moved on its own) and acts on a close or end request. Its time is
    // recorded under the source's name, else under what.
    void RunEvent(const std::function<void()>& event, const TControl* source = nullptr, const char* what = nullptr);

    // The widget or menu action that shows a control, by the control's name (tests and tools use
    // these to reach a control as the user would).
    QWidget* WidgetOf(const std::string& name) const;
    QAction* ActionOf(const std::string& name) const;
    TFmGenerator& Window() { return G; }
    // Virtual-key code of a key release; 0 for keys the window does not know.
    static uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    QWidget* BuildSinePage();
    QWidget* BuildSquarePage();
    QWidget* BuildSweepPage();
    QWidget* BuildPinkPage();
    QWidget* BuildWhitePage();
    QWidget* BuildMasterColumn();
    QWidget* BuildPresetColumn();
    QWidget* BuildFooter();
    void BuildStatusBar();
    void BindTimers();

    // Binders: create the widget of a model, name it, wire its user input and register its mirror.
    QLabel* Label(TLabelModel& model);
    QWidget* Button(TButtonModel& model);
    QWidget* CheckBox(TCheckBoxModel& model);
    QWidget* RadioButton(TRadioButtonModel& model);
    QWidget* RadioGroup(TRadioGroupModel& model);
    QWidget* ComboBox(TComboBoxModel& model);
    QWidget* TrackBar(TTrackBarModel& model);
    QWidget* SpinEdit(TSpinEditModel& model);
    QWidget* Led(TLedDisplayModel& model, int cells, const QString& unit);
    QWidget* Spin(TSpinButtonsModel& model);
    QWidget* OutputList(TListViewModel& model);
    void Register(const TControl& control, QWidget* widget, std::function<void()> mirror);
    void MirrorForm();
    void OnEndRequested();

    TFmGenerator& G;
    TGeneratorControls& C;
    std::unordered_map<const TControl*, std::function<void()>> FMirrors;
    std::map<std::string, QWidget*> FWidgets;
    std::map<std::string, QAction*> FActions;
};

}  // namespace quenthal::ui
