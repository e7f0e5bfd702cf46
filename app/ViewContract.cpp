/*
 * Turns an exception that escapes a user event into an error box, so a throwing handler does not
 * end the program.
 */
#include "app/ViewContract.h"

#include "platform/Dialogs.h"

#include <exception>

namespace quenthal {

void ShowDefaultErrorDisplay(const std::string& text) noexcept {
    // The box itself may throw, and this function is noexcept; the catch below keeps such a throw
    // from terminating the program.
    try {
        TMessageBox box;
        box.Kind = TDialogKind::Error;
        box.stText = text;
        box.Buttons = {TDialogButton::Ok};
        Dialogs().ShowMessage(box);
    } catch (...) {
        // Nothing is left to show it with; the program goes on.
    }
}

void RunUserEvent(const std::function<void()>& event) noexcept {
    try {
        if (event) event();
    } catch (const std::exception& error) {
        ShowDefaultErrorDisplay(error.what());
    } catch (...) {
        ShowDefaultErrorDisplay("Unknown error");
    }
}

}  // namespace quenthal
