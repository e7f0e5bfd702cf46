#include "ui/Styles.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace quenthal::ui {

namespace {

// Colours of one style: the panel, the raised controls, the text, the accent and the well behind
// lists and fields.
struct TStyleColours {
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

QString StyleSheetOf(const TStyleColours& s) {
    QString sheet = QStringLiteral(R"(
QMainWindow, QDialog { background: %1; }
QMenuBar { background: %11; color: %4; border-bottom: 1px solid %10; }
QMenuBar::item { padding: 3px 10px; background: transparent; }
QMenuBar::item:selected { background: %8; color: %9; }
QMenu { background: %6; color: %4; border: 1px solid %10; }
QMenu::item:selected { background: %8; color: %9; }
QPushButton, QToolButton {
  color: %4; border: 1px solid %10; border-radius: 3px; padding: 3px 10px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }
QToolButton { padding: 0px; }
QPushButton:hover, QToolButton:hover { border-color: %8; }
QPushButton:checked, QPushButton:pressed, QToolButton:pressed { background: %8; color: %9; border-color: %8; }
QPushButton:disabled { color: %10; }
QTabWidget::pane { border: 1px solid %10; background: %1; top: -1px; border-radius: 2px; }
QTabBar::tab { color: %4; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3);
  border: 1px solid %10; border-bottom: none; padding: 4px 7px; margin-right: 1px;
  border-top-left-radius: 4px; border-top-right-radius: 4px; }
QTabBar::tab:selected { background: %1; border-top: 2px solid %8; font-weight: bold; }
QGroupBox { color: %4; border: 1px solid %10; border-radius: 4px; margin-top: 9px; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; font-weight: bold; }
QLabel, QCheckBox, QRadioButton { color: %4; }
QComboBox QAbstractItemView { background: %5; color: %4; selection-background-color: %8; selection-color: %9; }
QCheckBox::indicator, QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid %4; background: %5; }
QCheckBox::indicator { border-radius: 2px; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.6, fx:0.5, fy:0.5,
  stop:0 %8, stop:0.55 %8, stop:0.65 %5, stop:1 %5); }
QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
  stop:0 %8, stop:0.5 %8, stop:0.62 %5, stop:1 %5); }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: %8; }
QTreeWidget, QScrollArea { background: %5; color: %4; border: 1px solid %10;
  alternate-background-color: %6; selection-background-color: %8; selection-color: %9; }
QHeaderView::section { background: %2; color: %4; border: none; border-right: 1px solid %10; padding: 2px 4px; }
QProgressBar { border: 1px solid %10; border-radius: 2px; background: %5; max-height: 8px; }
QProgressBar::chunk { background: %8; }
QSlider::groove:vertical { width: 6px; background: %5; border: 1px solid %10; border-radius: 3px; }
QSlider::groove:horizontal { height: 6px; background: %5; border: 1px solid %10; border-radius: 3px; }
QSlider::handle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3);
  border: 1px solid %10; border-radius: 3px; }
QSlider::handle:vertical { height: 12px; margin: 0 -7px; }
QSlider::handle:horizontal { width: 12px; margin: -7px 0; }
QStatusBar { background: %11; color: %4; border-top: 1px solid %10; }
QStatusBar QLabel { border: 1px solid %10; border-radius: 2px; padding: 0 4px; background: %1; }
QStatusBar::item { border: none; }
QFrame#Footer { background: %11; border-top: 1px solid %10; }
QLabel#lbASIOControl { font-weight: bold; }
)");
    return sheet.arg(s.Window, s.Raised, s.RaisedEnd, s.Text, s.Base, s.Alternate, s.Accent, s.Accent, s.AccentText)
        .arg(s.Border, s.Header);
}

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

const std::vector<std::string>& StyleNames() {
    static const std::vector<std::string> names{"Silver", "Stellar", "Sterling", "Jet"};
    return names;
}

bool ApplyStyle(const std::string& name) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return false;
    for (const TStyleColours& style : kStyles) {
        if (name != style.Name) continue;
        if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
        QApplication::setPalette(PaletteOf(style));
        application->setStyleSheet(StyleSheetOf(style));
        return true;
    }
    return false;
}

}  // namespace quenthal::ui
