/*
 * Measures start-up and playing speed when an environment variable asks for it. CreateIfAsked
 * makes a probe that filters every application event until the main window's first paint. At that
 * paint it prints the time, stops filtering and queues Ready. Ready prints the start-up figures
 * and then either quits or, a second later, calls Play. Play presses Start, records the thread's
 * CPU time and the monotonic time, and schedules Finish. Finish prints the differences and the
 * handler figures, releases Start and quits.
 */
#include "ui/SpeedProbe.h"

#include "ui/HandlerTimes.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace quenthal::ui {

namespace {
// Monotonic time is unaffected by clock changes; it is used only for the length of the play.
int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Wall-clock time in µs, the clock a shell reads as $EPOCHREALTIME before it starts the program.
int64_t RealtimeUs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

// CPU time of the calling thread, user and system.
int64_t ThreadCpuNs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    // Both timevals are in µs: 1.5 s of user time and 0.25 s of system time give 1750000000 ns.
    const auto ns = [](const timeval& t) { return int64_t{t.tv_sec} * 1000000000 + int64_t{t.tv_usec} * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

void Print(const char* key, const std::string& value) {
    std::printf("quenthal-measure: %s %s\n", key, value.c_str());
    std::fflush(stdout);
}
}  // namespace

TSpeedProbe* TSpeedProbe::CreateIfAsked(QObject* parent) {
    const char* seconds = std::getenv("QUENTHAL_MEASURE_SECONDS");
    // Unset or empty means no probe. Text atoi cannot read gives 0, and negative values are raised
    // to 0; either way the probe quits right after Ready.
    if (!seconds || !*seconds) return nullptr;
    return new TSpeedProbe(std::max(0, std::atoi(seconds)), parent);
}

TSpeedProbe::TSpeedProbe(int seconds, QObject* parent) : QObject(parent), FSeconds(seconds) {
    qApp->installEventFilter(this);
}

bool TSpeedProbe::eventFilter(QObject* watched, QEvent* event) {
    // Every path returns false, so no event is ever swallowed; after the first paint the filter
    // returns at once.
    if (FPainted || event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A paint of any child widget counts when its top-level window is the main window.
    auto* view = widget ? dynamic_cast<TMainWindow*>(widget->window()) : nullptr;
    if (!view) return false;  // the splash paints first; it is not the window
    FPainted = true;
    Print("first-paint-us", std::to_string(RealtimeUs()));
    qApp->removeEventFilter(this);
    // After this paint and after the first activation, which the program queued before the loop ran.
    QTimer::singleShot(0, this, [this, view] { Ready(*view); });
    return false;
}

void TSpeedProbe::Ready(TMainWindow& view) {
    Print("ready-us", std::to_string(RealtimeUs()));
    const THandlerTime& longest = THandlerTimes::Instance().LongestBlocking();
    Print("longest-startup-handler", longest.Name + " " + std::to_string(longest.BlockingNs));
    if (FSeconds <= 0) {
        QCoreApplication::quit();
        return;
    }
    // A second for the window to settle, then the user's click on Start.
    QTimer::singleShot(1000, this, [this, &view] { Play(view); });
}

void TSpeedProbe::Play(TMainWindow& view) {
    auto* start = qobject_cast<QPushButton*>(view.WidgetOf("sbStart"));
    if (!start) {
        QCoreApplication::quit();
        return;
    }
    // Reset so that the handler figures printed by Finish cover only the playing run.
    THandlerTimes::Instance().Reset();
    start->click();
    Print("started", start->isChecked() ? "1" : "0");
    FCpuStartNs = ThreadCpuNs();
    FWallStartNs = MonotonicNs();
    // Finish runs FSeconds later; 5 gives a 5000 ms timer.
    QTimer::singleShot(FSeconds * 1000, this, [this, &view] { Finish(view); });
}

void TSpeedProbe::Finish(TMainWindow& view) {
    const int64_t cpu = ThreadCpuNs() - FCpuStartNs;
    const int64_t wall = MonotonicNs() - FWallStartNs;
    Print("gui-cpu-ns", std::to_string(cpu));
    Print("wall-ns", std::to_string(wall));
    // Start is clicked again only while it is still down, so a run whose Start did not stay
    // checked is not switched on.
    if (auto* start = qobject_cast<QPushButton*>(view.WidgetOf("sbStart")); start && start->isChecked()) start->click();
    const THandlerTimes& times = THandlerTimes::Instance();
    Print("handler-calls", std::to_string(times.Count()));
    Print("longest-handler", times.LongestBlocking().Name + " " + std::to_string(times.LongestBlocking().BlockingNs));
    Print("longest-wait", times.LongestPumped().Name + " " + std::to_string(times.LongestPumped().PumpedNs) + " " +
                              std::to_string(times.LongestPumped().BlockingNs));
    QCoreApplication::quit();
}

}  // namespace quenthal::ui
