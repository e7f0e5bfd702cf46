#pragma once
// The window's own message boxes: a kind, a text and the buttons, through the process's dialogs.
// The caption is the application's title, as the old message dialogs showed it.

#include "platform/Dialogs.h"

#include <string>
#include <vector>

namespace quenthal {

TDialogButton ShowWindowMessage(TDialogKind kind, const std::string& text,
                                std::vector<TDialogButton> buttons = {TDialogButton::Ok});

}  // namespace quenthal
