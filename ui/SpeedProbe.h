#pragma once
// The program's speed as tools/measure-gui reads it. Off unless QUENTHAL_MEASURE_SECONDS is set; then
// the program prints lines "quenthal-measure: KEY VALUE" on standard output:
//   first-paint-us   wall-clock µs (CLOCK_REALTIME, as a shell's $EPOCHREALTIME) at the main window's
//                    first paint event
//   ready-us         the same once that paint and the first activation (device choice) are done
//   longest-startup-handler   name, blocking ns of the longest handler call up to then
// and, with a number of seconds above 0, presses Start as the user does, lets the signal play that
// long, presses Stop and prints
//   gui-cpu-ns / wall-ns   CPU time of the GUI thread and wall-clock time while it played
//   longest-handler        name, blocking ns: the longest handler call less its pumped waits
//   longest-wait           name, pumped ns: the handler that waited longest (the stop's fade-out)
//   started                1 when Start was down while it played
// before it ends as after the Quit command.

#include <QObject>

#include <cstdint>

namespace quenthal::ui {

class TMainWindow;

class TSpeedProbe : public QObject {
public:
    // Null when the environment does not ask for a measurement.
    static TSpeedProbe* CreateIfAsked(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TSpeedProbe(int seconds, QObject* parent);
    void Ready(TMainWindow& view);
    void Play(TMainWindow& view);
    void Finish(TMainWindow& view);

    int FSeconds = 0;
    bool FPainted = false;
    int64_t FCpuStartNs = 0, FWallStartNs = 0;
};

}  // namespace quenthal::ui
