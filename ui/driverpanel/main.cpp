// quenthal-driver-panel: the settings panel of a bundled driver. The driver's ControlPanel starts it
// with its INI file, section and keys (see drivers/common/ControlPanel.h); the panel saves the section
// and ends. With --detach the first process hands the window to a process of its own and ends at once,
// so the driver's wait for it is short and no child is left for the host to reap.

#include "ui/Artwork.h"
#include "ui/driverpanel/DriverPanelDialog.h"
#include "ui/driverpanel/DriverPanelSchema.h"

#include <QApplication>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    const auto schema = quenthal::ui::ParsePanelArguments(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!schema) {
        std::fprintf(stderr, "quenthal-driver-panel: %s\n", error.c_str());
        return 2;
    }
    if (schema->Detach) {
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child > 0) return 0;
        ::setsid();
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quenthal driver settings");
    QApplication::setWindowIcon(quenthal::ui::ProgramIcon());
    quenthal::ui::TDriverPanelDialog dialog(*schema);
    dialog.show();
    return QApplication::exec();
}
