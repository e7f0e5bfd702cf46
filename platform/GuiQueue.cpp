/*
 * Tracks the message sources attached to a GUI queue and runs their messages, and gives tests a
 * queue they drain by hand. TManualGuiQueue keeps posted closures in a mutex-guarded deque. Drain
 * empties that deque first and then asks the attached sources, repeating until neither yields
 * anything. Any closure posted or source message left during the drain therefore also runs before
 * Drain returns.
 */
#include "platform/GuiQueue.h"

#include <algorithm>

namespace quenthal {

void IGuiQueue::Attach(IGuiMessageSource& source) {
    // A source that is already attached is not added again, so each source runs at most once per
    // pass.
    if (std::find(FSources.begin(), FSources.end(), &source) == FSources.end()) FSources.push_back(&source);
}

void IGuiQueue::Detach(IGuiMessageSource& source) noexcept {
    FSources.erase(std::remove(FSources.begin(), FSources.end(), &source), FSources.end());
}

size_t IGuiQueue::RunSources() {
    size_t ran = 0;
    // A message may attach or detach a source (a host that is reset or destroyed): walk a copy and
    // skip sources that left meanwhile.
    const std::vector<IGuiMessageSource*> sources = FSources;
    for (IGuiMessageSource* source : sources)
        if (std::find(FSources.begin(), FSources.end(), source) != FSources.end()) ran += source->RunMessages();
    return ran;
}

size_t IGuiQueue::PendingInSources() const noexcept {
    size_t pending = 0;
    for (const IGuiMessageSource* source : FSources) pending += source->PendingMessages();
    return pending;
}

void TManualGuiQueue::Post(std::function<void()> closure) {
    std::lock_guard<std::mutex> lock(FMutex);
    FQueue.push_back(std::move(closure));
}

size_t TManualGuiQueue::Drain() {
    size_t ran = 0;
    for (;;) {
        std::function<void()> next;
        {
            // The closure is taken out under the lock but run after the lock is released, so a
            // closure can Post without deadlocking on FMutex.
            std::lock_guard<std::mutex> lock(FMutex);
            if (!FQueue.empty()) {
                next = std::move(FQueue.front());
                FQueue.pop_front();
            }
        }
        if (next) {
            next();
            ++ran;
            continue;
        }
        const size_t fromSources = RunSources();
        // Drain returns only when the deque was empty and no source ran anything. Running a source
        // may post more closures, which is why the loop goes round again.
        if (fromSources == 0) return ran;
        ran += fromSources;
    }
}

size_t TManualGuiQueue::Pending() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FQueue.size() + PendingInSources();
}

}  // namespace quenthal
