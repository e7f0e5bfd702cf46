/*
 * Builds one message box from a kind, a text and buttons, and returns the button the dialogs
 * report.
 */
#include "app/WindowMessages.h"

namespace quenthal {

TDialogButton ShowWindowMessage(TDialogKind kind, const std::string& text, std::vector<TDialogButton> buttons) {
    TMessageBox box;
    box.Kind = kind;
    box.stText = text;
    box.Buttons = std::move(buttons);
    return Dialogs().ShowMessage(box);
}

}  // namespace quenthal
