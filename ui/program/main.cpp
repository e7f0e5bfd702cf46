// quenthal: the multi-channel test-signal generator's window.

#include "ui/Program.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quenthal::ui::TProgram program;
    return program.Run();
}
