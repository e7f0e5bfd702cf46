/*
 * Applies one of four named colour schemes to the whole application. Each scheme in kStyles feeds
 * two things: a palette, for widgets that paint from palette roles, and a style sheet made by
 * putting its colours in place of the @tokens of one template. ApplyStyle sets the Fusion style,
 * then the palette, then the sheet. StyleNames lists the names a caller may offer, and ApplyStyle
 * returns false for any name that has no entry in kStyles.
 */
#include "ui/Styles.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace quenthal::ui {

namespace {

// Colours of one style: the panel, the raised controls, the text, the accent and the well behind
// lists and fields.
struct TStyleColours {
    // Matched exactly against the name passed to ApplyStyle; every other field is a colour string
    // that QColor reads and that is also pasted into the sheet.
    const char* Name;
    const char* Window;      // panel background
    const char* Raised;      // buttons, tabs
    const char* RaisedEnd;   // lower end of the buttons' gradient
    const char* Text;
    const char* Base;        // lists, fields
    const char* Alternate;   // every second row
    const char* Accent;      // selection, pressed toggles, progress
    const char* AccentText;
    const char* Border;
    const char* Header;      // group titles and the menu bar
};

// ApplyStyle looks schemes up by name, so their order here does not matter to it.
const TStyleColours kStyles[] = {
    // Silver: cool light grey with a blue accent, the neutral bench look.
    {"Silver", "#e4e7ea", "#f7f8f9", "#d9dde1", "#1e2429", "#ffffff", "#f1f4f6", "#2f6fb5", "#ffffff", "#9aa3ab",
     "#d3d8dc"},
    // Stellar: pale blue panels with a deep navy accent.
    {"Stellar", "#dfe7f1", "#f4f8fc", "#cddbeb", "#14233a", "#fbfdff", "#eef3fa", "#1b3f7a", "#ffffff", "#8a9bb4",
     "#c3d2e6"},
    // Sterling: warm pewter with a teal accent.
    {"Sterling", "#e6e3de", "#f8f6f2", "#dbd6ce", "#2a2620", "#fffdf9", "#f4f1ea", "#1d7f7a", "#ffffff", "#a39c90",
     "#d6d0c6"},
    // Jet: dark panels, light text, an amber accent that reads like instrument lamps.
    {"Jet", "#1f2226", "#34383e", "#2a2d32", "#e3e6ea", "#15171a", "#1c1f23", "#e0a030", "#15171a", "#4a5058",
     "#2a2e33"},
};

// Builds the sheet from one template in which each @name token stands for a field of s.
QString StyleSheetOf(const TStyleColours& s) {
    // On the 12px radio indicator with its 1px border (14px in all), a 7px radius draws a circle.
    // The checked gradients leave an accent dot inside a ring of the base colour.
    QString sheet = QStringLiteral(R"(
QMainWindow, QDialog { background: @window; }
QMenuBar { background: @header; color: @text; border-bottom: 1px solid @border; }
QMenuBar::item { padding: 3px 10px; background: transparent; }
QMenuBar::item:selected { background: @accent; color: @accentText; }
QMenu { background: @alternate; color: @text; border: 1px solid @border; }
QMenu::item:selected { background: @accent; color: @accentText; }
QPushButton, QToolButton {
  color: @text; border: 1px solid @border; border-radius: 3px; padding: 3px 10px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @raised, stop:1 @raisedEnd); }
QToolButton { padding: 0px; }
QPushButton:hover, QToolButton:hover { border-color: @accent; }
QPushButton:checked, QPushButton:pressed, QToolButton:pressed { background: @accent; color: @accentText; border-color: @accent; }
QPushButton:disabled { color: @border; }
QTabWidget::pane { border: 1px solid @border; background: @window; top: -1px; border-radius: 2px; }
QTabBar::tab { color: @text; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @raised, stop:1 @raisedEnd);
  border: 1px solid @border; border-bottom: none; padding: 4px 7px; margin-right: 1px;
  border-top-left-radius: 4px; border-top-right-radius: 4px; }
QTabBar::tab:selected { background: @window; border-top: 2px solid @accent; font-weight: bold; }
QGroupBox { color: @text; border: 1px solid @border; border-radius: 4px; margin-top: 9px; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; font-weight: bold; }
QLabel, QCheckBox, QRadioButton { color: @text; }
QComboBox QAbstractItemView { background: @base; color: @text; selection-background-color: @accent; selection-color: @accentText; }
QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid @text; background: @base; }
QCheckBox::indicator { border-radius: 2px; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.6, fx:0.5, fy:0.5,
  stop:0 @accent, stop:0.55 @accent, stop:0.65 @base, stop:1 @base); }
QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
  stop:0 @accent, stop:0.5 @accent, stop:0.62 @base, stop:1 @base); }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: @accent; }
QTreeWidget, QScrollArea { background: @base; color: @text; border: 1px solid @border;
  alternate-background-color: @alternate; selection-background-color: @accent; selection-color: @accentText; }
QHeaderView::section { background: @raised; color: @text; border: none; border-right: 1px solid @border; padding: 2px 4px; }
QProgressBar { border: 1px solid @border; border-radius: 2px; background: @base; max-height: 8px; }
QProgressBar::chunk { background: @accent; }
QSlider::groove:vertical { width: 6px; background: @base; border: 1px solid @border; border-radius: 3px; }
QSlider::groove:horizontal { height: 6px; background: @base; border: 1px solid @border; border-radius: 3px; }
QSlider::handle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @raised, stop:1 @raisedEnd);
  border: 1px solid @border; border-radius: 3px; }
QSlider::handle:vertical { height: 12px; margin: 0 -7px; }
QSlider::handle:horizontal { width: 12px; margin: -7px 0; }
QStatusBar { background: @header; color: @text; border-top: 1px solid @border; }
QStatusBar QLabel { border: 1px solid @border; border-radius: 2px; padding: 0 4px; background: @window; }
QStatusBar::item { border: none; }
QFrame#Footer { background: @header; border-top: 1px solid @border; }
QLabel#lbASIOControl { font-weight: bold; }
)");
    // Named tokens, longest first so "@accentText" is not taken for "@accent".
    const std::pair<const char*, const char*> tokens[] = {
        {"@accentText", s.AccentText}, {"@raisedEnd", s.RaisedEnd}, {"@alternate", s.Alternate},
        {"@window", s.Window},         {"@raised", s.Raised},       {"@accent", s.Accent},
        {"@border", s.Border},         {"@header", s.Header},       {"@text", s.Text},
        {"@base", s.Base}};
    // QString::replace changes every occurrence of a token. Because @accent is a prefix of
    // @accentText, and @raised of @raisedEnd, the longer token must go first; otherwise
    // "@accentText" would turn into the accent colour followed by "Text".
    for (const auto& [token, colour] : tokens) sheet.replace(QLatin1String(token), QLatin1String(colour));
    return sheet;
}

// Tooltip colours come only from this palette, since the sheet has no tooltip rule. Disabled text
// in views, labels and buttons takes the border colour.
QPalette PaletteOf(const TStyleColours& s) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(s.Window));
    palette.setColor(QPalette::WindowText, QColor(s.Text));
    palette.setColor(QPalette::Base, QColor(s.Base));
    palette.setColor(QPalette::AlternateBase, QColor(s.Alternate));
    palette.setColor(QPalette::Text, QColor(s.Text));
    palette.setColor(QPalette::Button, QColor(s.Raised));
    palette.setColor(QPalette::ButtonText, QColor(s.Text));
    palette.setColor(QPalette::Highlight, QColor(s.Accent));
    palette.setColor(QPalette::HighlightedText, QColor(s.AccentText));
    palette.setColor(QPalette::Mid, QColor(s.Border));
    palette.setColor(QPalette::ToolTipBase, QColor(s.Raised));
    palette.setColor(QPalette::ToolTipText, QColor(s.Text));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(s.Border));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(s.Border));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(s.Border));
    return palette;
}

}  // namespace

// A fixed list of names, built once on the first call.
const std::vector<std::string>& StyleNames() {
    static const std::vector<std::string> names{"Silver", "Stellar", "Sterling", "Jet"};
    return names;
}

bool ApplyStyle(const std::string& name) {
    // Needs a QApplication, not just a QCoreApplication, to set a widget style and sheet; without
    // one nothing changes and the result is false.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return false;
    for (const TStyleColours& style : kStyles) {
        if (name != style.Name) continue;
        // If Fusion cannot be created, the current style stays, but the palette and sheet are
        // still applied.
        if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
        QApplication::setPalette(PaletteOf(style));
        application->setStyleSheet(StyleSheetOf(style));
        return true;
    }
    // An unknown name changes nothing; only a name found in kStyles returns true.
    return false;
}

}  // namespace quenthal::ui
