#pragma once
// The four visual styles of the window: "Silver", "Stellar", "Sterling" and "Jet" (dark). Each is a
// palette plus a style sheet over Qt's Fusion style, applied to the whole application.

#include <string>
#include <vector>

namespace quenthal::ui {

const std::vector<std::string>& StyleNames();
// Applies the named style to every window; false (and nothing changes) for an unknown name.
bool ApplyStyle(const std::string& name);

}  // namespace quenthal::ui
