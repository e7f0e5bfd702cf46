#pragma once
// The contract between the main window's logic and a view of it (the Qt window in ui/, the command
// line front end in cli/). A view needs this header and nothing else:
//
// 1. Build the window: TFmGenerator window(environment). Install the process's dialogs (SetDialogs),
//    the event pump (SetEventPump) and a GUI queue whose closures run on the GUI thread (passed in
//    the environment) before that.
// 2. Attach: window.Controls().Notifier.SetObserver(&view). From then on every change of every
//    control model reaches view.ControlChanged(control); the view re-reads that control and updates
//    its widget. TGeneratorControls::AllControls() lists them for the first full mirror.
// 3. Lifecycle, in this order: FormCreate() (then close the splash and show the window),
//    FormActivate() once the window is visible, FormResize() after every size change the user makes
//    (report it with Form.UserSetBounds first), FormKeyUp(virtual key) for every key release in the
//    window, FormClose() when the window is closed other than by the Quit command, FormDestroy() last.
//    When Form.CloseRequested() or Form.TerminateRequested() becomes true, leave the event loop once
//    the running handler has returned, then call FormDestroy().
// 4. User input goes to the models' User* calls (UserClick, UserSelect, UserSetPosition,
//    UserMouseDown, UserEdited, ...), each wrapped in RunUserEvent. They update the model as the user
//    did and raise the event that the window has wired. Timers: call Tick() every Interval() ms while
//    Enabled(). List views report their geometry (ReportGeometry) whenever it changes, so hit tests
//    answer in the view's pixels.
// 5. The view keeps no state of its own and decides nothing: what to show is in the models.
// 6. Threads: call everything on the GUI thread, and run the closures of the GUI queue there. The
//    window posts to that queue when a driver reports a new sample rate on its own thread.

#include "app/Controls.h"
#include "app/GenMain.h"
#include "app/GeneratorControls.h"

#include <functional>
#include <string>

namespace quenthal {

// The application's title (the task bar's name), set by the program entry.
inline constexpr const char* kApplicationTitle = "Generator";

// Runs one user event. An exception from it becomes the application's default error display: the
// exception's text in an error box with an OK button. The program goes on.
void RunUserEvent(const std::function<void()>& event) noexcept;

// The application's default error display itself: the text in an error box with an OK button.
// The window uses it for failures that have no caller to take them (a driver's report, a queued
// refresh).
void ShowDefaultErrorDisplay(const std::string& text) noexcept;

}  // namespace quenthal
