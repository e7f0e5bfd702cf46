#pragma once
// The platform stand-ins that need the window system: message boxes and file dialogs, the event
// pump that a wait keeps running, and the GUI queue that brings closures from driver threads into
// the event loop.

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/GuiQueue.h"

namespace quenthal::ui {

class TQtDialogs : public IDialogs {
public:
    TDialogButton ShowMessage(const TMessageBox& box) override;
    std::optional<std::string> InputBox(const TInputBox& box) override;
    std::optional<std::string> OpenFile(const TFileDialog& dialog) override;
    std::optional<std::string> SaveFile(const TFileDialog& dialog) override;
    void Beep() override;
};

// Runs the pending events; with maxWaitMs > 0 it keeps the loop running for up to that time, so a
// wait loop sleeps in the event loop instead of spinning.
class TQtEventPump : public IEventPump {
public:
    void ProcessMessages(int maxWaitMs) override;
};

// Thread-safe: each closure becomes a queued call on the application object, so closures run on the
// GUI thread in the order they were posted.
class TQtGuiQueue : public IGuiQueue {
public:
    void Post(std::function<void()> closure) override;
};

// "Preset files (*.qth)|*.qth" -> "Preset files (*.qth)": the description parts of a filter,
// one per line, as Qt's file dialog expects.
std::string QtFileFilter(const std::string& filter);

}  // namespace quenthal::ui
