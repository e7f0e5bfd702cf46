#include "app/WindowExtras.h"

#include "app/GenMain.h"
#include "app/Language.h"
#include "app/Utilities.h"
#include "app/WindowMessages.h"

#include <filesystem>

namespace quenthal {

namespace fs = std::filesystem;

TWindowExtras::TWindowExtras(TFmGenerator& window) : G(window) {
    auto& C = G.Controls();
    C.Style1.OnClick = [this] { G.Style1Click(); };
    C.Info1.OnClick = [this] { G.Info1Click(); };
    C.Help1.OnClick = [this] { G.Help1Click(); };
}

void TWindowExtras::SetStyle(bool boOnlySet) {
    uint8_t& index = G.Settings.bStyle;
    if (!boOnlySet) index = index >= 3 ? 0 : static_cast<uint8_t>(index + 1);
    // An index beyond the four styles applies none; the window keeps the style it has.
    if (index < kStyleNames.size()) G.Controls().Form.SetStyleName(kStyleNames[index]);
    G.iniWrite();
}

void TWindowExtras::Style1Click() { SetStyle(false); }

void TWindowExtras::Info1Click() {
    ShowWindowMessage(TDialogKind::Information, "Quenthal Vers: " + GetVersionString(G.Environment().stProgramFile) +
                                                    "\r\n" + "Brenholt Engineering Germany");
}

std::string TWindowExtras::ManualPath(const std::string& programFile, bool german) {
    const fs::path prefix = fs::path(programFile).parent_path().parent_path();
    const fs::path docs = prefix / "share" / "doc" / "quenthal";
    std::error_code error;
    for (const char* name : {german ? "manual-de.html" : "manual-en.html", "manual-en.html"})
        if (fs::is_regular_file(docs / name, error)) return (docs / name).string();
    return (docs / "README.md").string();
}

void TWindowExtras::Help1Click() {
    // Whether the opener found something to show is not reported, as with a web manual.
    ShellOpen(nullptr, ManualPath(G.Environment().stProgramFile, IsGermanUI()));
}

// ---- TFmGenerator's entry points of styles, information and help ----

void TFmGenerator::SetStyle(bool boOnlySet) { FWindowExtras->SetStyle(boOnlySet); }
void TFmGenerator::Style1Click() { FWindowExtras->Style1Click(); }
void TFmGenerator::Info1Click() { FWindowExtras->Info1Click(); }
void TFmGenerator::Help1Click() { FWindowExtras->Help1Click(); }

}  // namespace quenthal
