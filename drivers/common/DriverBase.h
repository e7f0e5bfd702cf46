#pragma once
// What every bundled driver shares: COM-style reference counting, the name and error texts, one
// internal clock source, and the capability answers of Future.

#include "asio/AsioDriverInterface.h"

#include <atomic>
#include <string>

namespace quenthal::drivers {

// The text of the last failure, written by whichever thread failed and read by the host's thread.
// A sequence count around each write lets a reader retry a copy that overlapped one; writers take
// turns on a flag held only for the copy. Nothing allocates, nothing sleeps.
class TErrorText {
public:
    static constexpr size_t kCapacity = 128;  // what GetErrorMessage may write
    void Set(const char* text) noexcept;
    // Zero-terminated, at most capacity bytes.
    void Get(char* target, size_t capacity) const noexcept;

private:
    std::atomic<uint32_t> FSequence{0};
    std::atomic_flag FWriting = ATOMIC_FLAG_INIT;
    std::atomic<char> FText[kCapacity] = {};
};

class TDriverBase : public IAsioDriver {
public:
    TDriverBase(const TGuid& clsid, std::string name, int32_t version);

    int32_t QueryInterface(const TGuid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    void GetDriverName(char* name) override;
    int32_t GetDriverVersion() override;
    void GetErrorMessage(char* text) override;
    TAsioError GetClockSources(TAsioClockSource* clocks, int32_t* numSources) override;
    TAsioError SetClockSource(int32_t reference) override;
    TAsioError ControlPanel() override;
    TAsioError Future(int32_t selector, void* opt) override;

protected:
    ~TDriverBase() override = default;
    // Returns false, so a failing step can end with `return Fail("...")`. The const char* form
    // neither allocates nor locks: a driver thread may fail while the host reads the text.
    bool Fail(const std::string& text) noexcept { return Fail(text.c_str()); }
    bool Fail(const char* text) noexcept;
    const TGuid& Clsid() const noexcept { return FClsid; }

private:
    TGuid FClsid;
    std::string FName;
    int32_t FVersion;
    TErrorText FError;
    std::atomic<uint32_t> FReferences{1};
};

// Copies text into a driver-format buffer of capacity bytes, always zero-terminated.
void CopyText(char* target, size_t capacity, const std::string& text) noexcept;

}  // namespace quenthal::drivers
