#pragma once
// The window's boxes on a terminal: every message goes to stderr with its text, a question gets its
// default answer (the box's first button) without waiting, or Yes when the user gave --yes. The
// open dialog answers with the one file the command line names, if any. What was shown is kept, so
// a command can tell a failure the window reported from a run that went well.

#include "platform/Dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace quenthal::cli {

class TTerminalDialogs : public IDialogs {
public:
    explicit TTerminalDialogs(bool boAnswerYes) : FAnswerYes(boAnswerYes) {}

    TDialogButton ShowMessage(const TMessageBox& box) override;
    std::optional<std::string> InputBox(const TInputBox& box) override;
    std::optional<std::string> OpenFile(const TFileDialog& dialog) override;
    std::optional<std::string> SaveFile(const TFileDialog& dialog) override;
    void Beep() override {}

    // The next open dialog picks this file; later ones are cancelled.
    void AnswerNextOpen(std::string path) { FNextOpen = std::move(path); }

    // Error boxes shown since the last call (the window's failures: driver not connected, file errors).
    int TakeErrorCount();
    // Every box shown so far, as its text.
    const std::vector<std::string>& Shown() const { return FShown; }
    // Whether a box with exactly this text (or starting with it) was shown.
    bool WasShown(const std::string& textStart) const;

private:
    bool FAnswerYes;
    std::optional<std::string> FNextOpen;
    int FErrors = 0;
    std::vector<std::string> FShown;
};

}  // namespace quenthal::cli
