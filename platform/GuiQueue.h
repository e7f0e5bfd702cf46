#pragma once
// The way to the GUI thread: Post may be called from any thread that may allocate; the closures run
// on the GUI thread, one at a time, in the order they were posted. The Qt implementation posts into
// the event loop; tests drain a TManualGuiQueue by hand.
//
// A thread that must neither allocate nor lock (an audio driver's) does not Post: its owner attaches
// a message source whose preallocated mailbox that thread fills, and the queue runs the source's
// messages when it drains. Such a thread calls Wake() after leaving a message.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace quenthal {

// Messages left by a real-time thread; the queue runs them on the GUI thread.
class IGuiMessageSource {
public:
    virtual ~IGuiMessageSource() = default;
    // GUI thread: messages waiting.
    virtual size_t PendingMessages() const noexcept = 0;
    // GUI thread: runs the waiting messages in order; returns how many ran.
    virtual size_t RunMessages() = 0;
};

class IGuiQueue {
public:
    virtual ~IGuiQueue() = default;
    virtual void Post(std::function<void()> closure) = 0;

    // GUI thread: the source's messages run with this queue until Detach, which its owner calls
    // before the source goes away.
    void Attach(IGuiMessageSource& source);
    void Detach(IGuiMessageSource& source) noexcept;

    // Any thread, real-time safe: a source has a message. An implementation whose GUI thread does not
    // drain on its own arranges for RunSources() to be called soon, without allocating and without a
    // lock the GUI thread may hold (an eventfd with a socket notifier, an atomic flag a timer polls).
    virtual void Wake() noexcept {}

protected:
    // GUI thread: runs the waiting messages of every attached source; returns how many ran.
    size_t RunSources();
    size_t PendingInSources() const noexcept;

private:
    std::vector<IGuiMessageSource*> FSources;  // GUI thread only
};

class TManualGuiQueue : public IGuiQueue {
public:
    void Post(std::function<void()> closure) override;
    // Runs what is queued and what the attached sources hold, including what arrives while draining;
    // returns how many ran.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex FMutex;
    std::deque<std::function<void()>> FQueue;
};

}  // namespace quenthal
