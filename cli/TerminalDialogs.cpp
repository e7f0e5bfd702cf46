/*
 * Answers the window's dialog boxes without a user: ShowMessage prints each box to stderr and
 * picks its answer from the box's own buttons. It also counts error boxes and keeps the raw text,
 * which TakeErrorCount and WasShown read back later. InputBox and SaveFile always cancel, and
 * OpenFile hands over the path stored by AnswerNextOpen exactly once.
 */
#include "cli/TerminalDialogs.h"

#include <algorithm>
#include <cstdio>

namespace quenthal::cli {

namespace {

// Plain falls through to "message", as does any value the switch does not list.
const char* KindName(TDialogKind kind) {
    switch (kind) {
        case TDialogKind::Information: return "information";
        case TDialogKind::Warning: return "warning";
        case TDialogKind::Error: return "error";
        case TDialogKind::Confirmation: return "question";
        case TDialogKind::Plain: break;
    }
    return "message";
}

const char* ButtonName(TDialogButton button) {
    switch (button) {
        case TDialogButton::Ok: return "OK";
        case TDialogButton::Cancel: return "Cancel";
        case TDialogButton::Abort: return "Abort";
        case TDialogButton::Retry: return "Retry";
        case TDialogButton::Ignore: return "Ignore";
        case TDialogButton::Yes: return "Yes";
        case TDialogButton::No: return "No";
        case TDialogButton::None: break;
    }
    return "none";
}

// A box's line breaks ("\r\n") as the terminal's.
std::string TerminalText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the '\r' of each "\r\n" pair is dropped, so "a\r\nb\rc" becomes "a\nb\rc" and a
        // lone '\r' stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

TDialogButton TTerminalDialogs::ShowMessage(const TMessageBox& box) {
    const std::vector<TDialogButton>& buttons = box.Buttons;
    // A box with no buttons answers Ok; otherwise its first button is the default answer.
    TDialogButton answer = buttons.empty() ? TDialogButton::Ok : buttons.front();
    // Only boxes with more than one button are printed with their answer, since a single button
    // leaves nothing to choose.
    const bool question = buttons.size() > 1;
    // --yes overrides the default only where Yes is among the buttons; an OK and Cancel box still
    // answers OK.
    if (FAnswerYes && std::find(buttons.begin(), buttons.end(), TDialogButton::Yes) != buttons.end())
        answer = TDialogButton::Yes;
    const std::string text = TerminalText(box.stText);
    if (question)
        std::fprintf(stderr, "quenthal-cli %s: %s [answered %s]\n", KindName(box.Kind), text.c_str(), ButtonName(answer));
    else
        std::fprintf(stderr, "quenthal-cli %s: %s\n", KindName(box.Kind), text.c_str());
    std::fflush(stderr);
    if (box.Kind == TDialogKind::Error) ++FErrors;
    // The unconverted text is kept, so a WasShown prefix must use the box's own "\r\n" breaks.
    FShown.push_back(box.stText);
    return answer;
}

std::optional<std::string> TTerminalDialogs::InputBox(const TInputBox& box) {
    std::fprintf(stderr, "quenthal-cli input: %s [cancelled]\n", box.stPrompt.c_str());
    return std::nullopt;
}

std::optional<std::string> TTerminalDialogs::OpenFile(const TFileDialog&) {
    // std::move leaves the optional engaged with a moved-from string; reset empties it so later
    // opens return nullopt.
    auto answer = std::move(FNextOpen);
    FNextOpen.reset();
    return answer;
}

std::optional<std::string> TTerminalDialogs::SaveFile(const TFileDialog&) { return std::nullopt; }

int TTerminalDialogs::TakeErrorCount() {
    // Reading and zeroing together means each caller sees only the errors since the previous call.
    const int errors = FErrors;
    FErrors = 0;
    return errors;
}

bool TTerminalDialogs::WasShown(const std::string& textStart) const {
    // rfind from position 0 tests only for a prefix, so an empty textStart matches as soon as any
    // box was shown.
    return std::any_of(FShown.begin(), FShown.end(),
                       [&](const std::string& shown) { return shown.rfind(textStart, 0) == 0; });
}

}  // namespace quenthal::cli
