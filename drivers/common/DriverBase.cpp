/*
 * Implements the shared driver base: reference counting and interface lookup, name and version
 * queries, a single internal clock source and the failure text. Fail stores text through
 * TErrorText, whose Set and Get form a sequence-counted copy, so a driver thread can write while
 * the host reads through GetErrorMessage. CopyText truncates text into the fixed-size buffers the
 * interface hands in.
 */
#include "drivers/common/DriverBase.h"

#include <algorithm>

namespace quenthal::drivers {

namespace {
// The COM "no such interface" code, reinterpreted as a negative int32_t.
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);  // E_NOINTERFACE
}

void CopyText(char* target, size_t capacity, const std::string& text) noexcept {
    if (!target || capacity == 0) return;
    // With capacity 8 and a 20-character text, 7 bytes are copied and '\0' goes at index 7.
    const size_t count = std::min(capacity - 1, text.size());
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

TDriverBase::TDriverBase(const TGuid& clsid, std::string name, int32_t version)
    : FClsid(clsid), FName(std::move(name)), FVersion(version) {}

int32_t TDriverBase::QueryInterface(const TGuid& iid, void** object) {
    if (!object) return kNoInterface;
    // Only the driver's own class ID is answered; any other ID nulls the out pointer.
    if (!(iid == FClsid)) {
        *object = nullptr;
        return kNoInterface;
    }
    // The reference added here belongs to the caller, who must Release it.
    AddRef();
    *object = static_cast<IAsioDriver*>(this);
    return 0;
}

uint32_t TDriverBase::AddRef() { return ++FReferences; }

uint32_t TDriverBase::Release() {
    const uint32_t left = --FReferences;
    // The last Release deletes the driver; the protected destructor leaves Release as the only way
    // to end it.
    if (left == 0) delete this;
    return left;
}

// The host's name buffer is taken to hold 256 bytes.
void TDriverBase::GetDriverName(char* name) { CopyText(name, 256, FName); }
int32_t TDriverBase::GetDriverVersion() { return FVersion; }
void TDriverBase::GetErrorMessage(char* text) { FError.Get(text, TErrorText::kCapacity); }

bool TDriverBase::Fail(const char* text) noexcept {
    FError.Set(text ? text : "");
    return false;
}

void TErrorText::Set(const char* text) noexcept {
    // Spins until no other writer holds the flag, so two failing threads never interleave their
    // characters.
    while (FWriting.test_and_set(std::memory_order_acquire)) {
    }
    FSequence.fetch_add(1, std::memory_order_acq_rel);  // odd: a write is under way
    size_t i = 0;
    // At most kCapacity - 1 characters are stored, so the terminator at i always fits; longer text
    // is cut to 127.
    for (; i + 1 < kCapacity && text[i] != '\0'; ++i) FText[i].store(text[i], std::memory_order_relaxed);
    FText[i].store('\0', std::memory_order_relaxed);
    // The count is even again once the text is complete; the release pairs with the reader's
    // acquire load.
    FSequence.fetch_add(1, std::memory_order_release);
    FWriting.clear(std::memory_order_release);
}

void TErrorText::Get(char* target, size_t capacity) const noexcept {
    if (!target || capacity == 0) return;
    const size_t count = std::min(capacity, kCapacity);
    for (;;) {
        const uint32_t before = FSequence.load(std::memory_order_acquire);
        // An odd count means a write is under way, so the reader spins until it finishes.
        if (before & 1u) continue;
        for (size_t i = 0; i < count; ++i) target[i] = FText[i].load(std::memory_order_relaxed);
        // The fence keeps the character loads ahead of the second sequence load; an unchanged
        // count proves no write overlapped the copy.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (FSequence.load(std::memory_order_relaxed) == before) break;
    }
    // The last byte is forced to '\0', so capacity 16 yields at most 15 characters.
    target[count - 1] = '\0';
}

TAsioError TDriverBase::GetClockSources(TAsioClockSource* clocks, int32_t* numSources) {
    if (!clocks || !numSources) return kAsioInvalidParameter;
    // The host must offer room for at least one entry.
    if (*numSources < 1) return kAsioInvalidParameter;
    clocks[0] = TAsioClockSource{};
    clocks[0].Index = 0;
    clocks[0].AssociatedChannel = -1;
    clocks[0].AssociatedGroup = -1;
    clocks[0].IsCurrentSource = 1;
    CopyText(clocks[0].Name, sizeof clocks[0].Name, "Internal");
    *numSources = 1;
    return kAsioOK;
}

TAsioError TDriverBase::SetClockSource(int32_t reference) {
    // Only index 0, the internal clock, exists.
    return reference == 0 ? kAsioOK : kAsioInvalidParameter;
}

// The bundled drivers have no settings window; their settings live in a small INI file of their own.
TAsioError TDriverBase::ControlPanel() { return kAsioNotPresent; }

TAsioError TDriverBase::Future(int32_t selector, void* /*opt*/) {
    // Every block carries time info; nothing else is offered.
    return selector == kAsioCanTimeInfo ? kAsioSuccessFuture : kAsioInvalidParameter;
}

}  // namespace quenthal::drivers
