#pragma once
// A bounded queue of small records that any thread may fill without allocating or locking (an audio
// driver's threads), emptied by one consumer (the GUI thread). Each cell carries a sequence number,
// so a producer claims a cell with one compare-and-swap and publishes it with one store; a full
// mailbox refuses the record instead of waiting.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quenthal {

template <typename Record, size_t Capacity>
class TRealtimeMailbox {
    static_assert(std::is_trivially_copyable_v<Record>, "records are copied on a real-time thread");
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    TRealtimeMailbox() noexcept {
        for (size_t i = 0; i < Capacity; ++i) FCells[i].Sequence.store(i, std::memory_order_relaxed);
    }
    TRealtimeMailbox(const TRealtimeMailbox&) = delete;
    TRealtimeMailbox& operator=(const TRealtimeMailbox&) = delete;

    // Any thread. False when the mailbox is full; the record is then dropped.
    bool Push(const Record& record) noexcept {
        size_t position = FTail.load(std::memory_order_relaxed);
        for (;;) {
            TCell& cell = FCells[position & (Capacity - 1)];
            const size_t sequence = cell.Sequence.load(std::memory_order_acquire);
            const auto lag = static_cast<intptr_t>(sequence) - static_cast<intptr_t>(position);
            if (lag == 0) {
                if (FTail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.Value = record;
                    cell.Sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false;
            } else {
                position = FTail.load(std::memory_order_relaxed);
            }
        }
    }

    // The consumer's thread. False when nothing is queued.
    bool Pop(Record& record) noexcept {
        const size_t position = FHead.load(std::memory_order_relaxed);
        TCell& cell = FCells[position & (Capacity - 1)];
        if (cell.Sequence.load(std::memory_order_acquire) != position + 1) return false;
        record = cell.Value;
        cell.Sequence.store(position + Capacity, std::memory_order_release);
        FHead.store(position + 1, std::memory_order_relaxed);
        return true;
    }

    // The consumer's thread: records published and not yet taken.
    size_t Size() const noexcept {
        size_t count = 0;
        for (size_t position = FHead.load(std::memory_order_relaxed);; ++position, ++count) {
            if (count == Capacity) return count;
            if (FCells[position & (Capacity - 1)].Sequence.load(std::memory_order_acquire) != position + 1) return count;
        }
    }

private:
    struct TCell {
        std::atomic<size_t> Sequence{0};
        Record Value{};
    };
    TCell FCells[Capacity];
    std::atomic<size_t> FTail{0};
    std::atomic<size_t> FHead{0};
};

}  // namespace quenthal
