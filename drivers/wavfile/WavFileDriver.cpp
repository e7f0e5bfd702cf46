/*
 * Records the host's output into a WAV file on the driver's own thread. Init loads
 * WavFileWriter.ini, and CreateBuffers requires the configured buffer size and sizes one
 * interleave buffer. Start writes a header with a data length of 0 and launches Run, which loops
 * over the halves: the host fills a half, WriteHalf interleaves it and appends it to the file, and
 * in real-time pacing the loop sleeps until the next period's deadline. Stop joins the thread, and
 * CloseFile then rewrites the header with the number of bytes written.
 */
#include "drivers/wavfile/WavFileDriver.h"

#include "drivers/common/DriverModule.h"
#include "drivers/common/DriverSettings.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace quenthal::drivers {

namespace {
constexpr double kRates[] = {44100, 48000, 96000, 192000};

// The comparison against the accepted rates is exact, so for example 48000.5 is rejected.
bool IsAcceptedRate(double rate) {
    for (double accepted : kRates)
        if (rate == accepted) return true;
    return false;
}

// Block stamps and the clock restart in Start both use this steady clock in nanoseconds.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

TWavFileSettings TWavFileSettings::Load() {
    const auto ini = TDriverSettings::Load(DriverConfigFolder() + "/WavFileWriter.ini");
    const std::string section = kWavFileDeviceName;
    TWavFileSettings settings;
    settings.Outputs = static_cast<int32_t>(ini.ReadInteger(section, "Outputs", 2, 1, 256));
    // A type outside the WAV sample types is replaced by ASIOSTFloat32LSB on the next line.
    const auto type = static_cast<int32_t>(ini.ReadInteger(section, "SampleType", ASIOSTFloat32LSB, 0, 27));
    settings.SampleType = IsWavSampleType(type) ? type : ASIOSTFloat32LSB;
    settings.BufferSize = static_cast<int32_t>(ini.ReadInteger(section, "BufferSize", 1024, 16, 65536));
    const auto rate = static_cast<double>(ini.ReadInteger(section, "SampleRate", 48000, 1, 1 << 20));
    // A rate not in kRates falls back to 48000; for example, 22050 gives 48000.
    settings.SampleRate = IsAcceptedRate(rate) ? rate : 48000;
    // Any Pacing value other than "free" means real-time pacing.
    settings.RealTime = ini.ReadString(section, "Pacing", "realtime") != "free";
    settings.BlockLimit = ini.ReadInteger(section, "BlockLimit", 0, 0, INT64_MAX);
    settings.File = ini.ReadString(section, "File", DocumentsFolder() + "/Quenthal/Quenthal.wav");
    return settings;
}

TWavFileDriver::TWavFileDriver(const TGuid& clsid) : TDriverBase(clsid, kWavFileDeviceName, 1) {}

TWavFileDriver::~TWavFileDriver() {
    Stop();
    DisposeBuffers();
}

// Init always succeeds and reloads the settings on every call.
TAsioBool TWavFileDriver::Init(void*) {
    FSettings = TWavFileSettings::Load();
    FInitialised = true;
    return 1;
}

TAsioError TWavFileDriver::GetChannels(int32_t* numInputChannels, int32_t* numOutputChannels) {
    if (!FInitialised) return kAsioNotPresent;
    if (numInputChannels) *numInputChannels = 0;
    if (numOutputChannels) *numOutputChannels = FSettings.Outputs;
    return kAsioOK;
}

TAsioError TWavFileDriver::GetLatencies(int32_t* inputLatency, int32_t* outputLatency) {
    if (!FInitialised) return kAsioNotPresent;
    // The file gets each block as soon as the host has rendered it.
    if (inputLatency) *inputLatency = 0;
    // The output latency is reported as one buffer.
    if (outputLatency) *outputLatency = FSettings.BufferSize;
    return kAsioOK;
}

TAsioError TWavFileDriver::GetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                         int32_t* granularity) {
    if (!FInitialised) return kAsioNotPresent;
    return AnswerSingleBufferSize(FSettings.BufferSize, minSize, maxSize, preferredSize, granularity);
}

TAsioError TWavFileDriver::CanSampleRate(TAsioSampleRate sampleRate) {
    // This works even before Init, since it checks only the fixed list.
    return IsAcceptedRate(sampleRate) ? kAsioOK : kAsioNoClock;
}

TAsioError TWavFileDriver::GetSampleRate(TAsioSampleRate* sampleRate) {
    if (!sampleRate) return kAsioInvalidParameter;
    *sampleRate = FSettings.SampleRate;
    return kAsioOK;
}

TAsioError TWavFileDriver::SetSampleRate(TAsioSampleRate sampleRate) {
    if (!IsAcceptedRate(sampleRate)) return kAsioNoClock;
    // While running, only the current rate is accepted.
    if (FRunning) return sampleRate == FSettings.SampleRate ? kAsioOK : kAsioInvalidMode;
    FSettings.SampleRate = sampleRate;
    return kAsioOK;
}

TAsioError TWavFileDriver::GetSamplePosition(TAsioInt64* samplePosition, TAsioInt64* timeStamp) {
    return FClock.Answer(FRunning, samplePosition, timeStamp);
}

TAsioError TWavFileDriver::GetChannelInfo(TAsioChannelInfo* info) {
    if (!FInitialised) return kAsioNotPresent;
    // The driver has no inputs, so any nonzero IsInput is rejected.
    if (!info || info->IsInput || info->Channel < 0 || info->Channel >= FSettings.Outputs)
        return kAsioInvalidParameter;
    info->IsActive = FBuffers.Created() && FBuffers.Output(info->Channel, 0) ? 1 : 0;
    info->ChannelGroup = 0;
    info->SampleType = FSettings.SampleType;
    CopyText(info->Name, sizeof info->Name, "Out " + std::to_string(info->Channel + 1));
    return kAsioOK;
}

TAsioError TWavFileDriver::CreateBuffers(TAsioBufferInfo* bufferInfos, int32_t numChannels, int32_t bufferSize,
                                         TAsioCallbacks* callbacks) {
    if (!FInitialised) return kAsioNotPresent;
    if (FRunning) return kAsioInvalidMode;
    if (!callbacks || bufferSize != FSettings.BufferSize) return kAsioInvalidMode;
    const auto result = FBuffers.Create(bufferInfos, numChannels, 0, FSettings.Outputs, bufferSize,
                                        AsioSampleTypeSize(FSettings.SampleType));
    if (result != kAsioOK) return result;
    // The buffer holds frames × channels × sample size bytes; for example, 1024 × 2 × 4 gives
    // 8192.
    FInterleaved.assign(static_cast<size_t>(bufferSize) * FSettings.Outputs * AsioSampleTypeSize(FSettings.SampleType),
                        0);
    FHost.Connect(*callbacks);
    return kAsioOK;
}

TAsioError TWavFileDriver::DisposeBuffers() {
    if (!FBuffers.Created()) return kAsioInvalidMode;
    Stop();
    FHost.Disconnect();
    FBuffers.Dispose();
    return kAsioOK;
}

TAsioError TWavFileDriver::Start() {
    if (!FBuffers.Created()) return kAsioNotPresent;
    if (FRunning) return kAsioOK;
    // The message is built here, off the block thread, so that Run only passes its c_str.
    FWriteFailure = "Cannot write " + FSettings.File;
    std::error_code ignored;
    // Errors from creating the folder are ignored; a failing fopen reports them.
    std::filesystem::create_directories(std::filesystem::path(FSettings.File).parent_path(), ignored);
    FFile = std::fopen(FSettings.File.c_str(), "wb");
    if (!FFile) {
        Fail("Cannot write " + FSettings.File);
        return kAsioHwMalfunction;
    }
    const TWavFormat format{FSettings.Outputs, static_cast<int32_t>(FSettings.SampleRate), FSettings.SampleType};
    // The placeholder header says 0 data bytes; CloseFile rewrites it with the real size.
    const auto header = BuildWavHeader(format, 0);
    if (std::fwrite(header.data(), 1, header.size(), FFile) != header.size()) {
        CloseFile();
        Fail("Cannot write " + FSettings.File);
        return kAsioHwMalfunction;
    }
    FDataBytes = 0;
    FClock.Restart(NowNs());
    ModuleStatistics().Reset();
    // FRunning must be true before the thread starts, or Run would exit at once.
    FRunning = true;
    try {
        FThread = std::thread([this] { Run(); });
    } catch (...) {
        FRunning = false;
        CloseFile();
        return kAsioHwMalfunction;
    }
    return kAsioOK;
}

TAsioError TWavFileDriver::Stop() {
    // Without a thread, for example after a failed Start, there is nothing to stop.
    if (!FThread.joinable()) return kAsioOK;
    FRunning = false;
    // The join waits for the block in progress, so the header rewrite in CloseFile cannot overlap
    // a write.
    FThread.join();
    CloseFile();
    return kAsioOK;
}

TAsioError TWavFileDriver::OutputReady() { return kAsioOK; }

void TWavFileDriver::Run() noexcept {
    using namespace std::chrono;
    // The period is buffer size over rate: 1024 / 48000 is about 0.0213 s.
    const auto period = duration<double>(FSettings.BufferSize / FSettings.SampleRate);
    auto deadline = steady_clock::now();
    int half = 0;
    int64_t blocks = 0;
    while (FRunning.load(std::memory_order_acquire)) {
        // After BlockLimit blocks the file stops growing and the thread only checks FRunning every
        // 5 ms.
        if (FSettings.BlockLimit > 0 && blocks >= FSettings.BlockLimit) {
            std::this_thread::sleep_for(milliseconds(5));
            continue;
        }
        const int64_t now = NowNs();
        FHost.DeliverBlock(half, FClock.Stamp(now), now, FSettings.SampleRate);
        if (!WriteHalf(half)) {
            // Disk full or file gone: the host stops and reopens, which fails visibly at the next start.
            Fail(FWriteFailure.c_str());
            FHost.SendMessage(kAsioResetRequest, 0);
            break;
        }
        FClock.Advance(FSettings.BufferSize);
        ModuleStatistics().CountBlock();
        ++blocks;
        half ^= 1;
        // In free-running mode blocks follow one another as fast as the host renders them.
        if (FSettings.RealTime) {
            deadline += duration_cast<steady_clock::duration>(period);
            const auto late = steady_clock::now() - deadline;
            if (late > steady_clock::duration::zero()) {
                ModuleStatistics().ReportDelay(duration_cast<microseconds>(late).count());
                // With a 21.3 ms period, being 30 ms late counts an xrun and restarts the schedule
                // from now, with no burst of catch-up blocks. Smaller lateness keeps the schedule,
                // and sleep_until returns at once.
                if (late > period) {  // a whole period lost: count it and take up the clock from now
                    ModuleStatistics().CountXrun();
                    deadline = steady_clock::now();
                }
            }
            std::this_thread::sleep_until(deadline);
        }
    }
}

bool TWavFileDriver::WriteHalf(int half) noexcept {
    FBuffers.InterleaveOutputs(half, FInterleaved.data());
    if (std::fwrite(FInterleaved.data(), 1, FInterleaved.size(), FFile) != FInterleaved.size()) return false;
    // FDataBytes counts only sample data and becomes the header's data size.
    FDataBytes += FInterleaved.size();
    return true;
}

void TWavFileDriver::CloseFile() noexcept {
    if (!FFile) return;
    // The padding byte is not added to FDataBytes, so the header keeps the real data size.
    if (FDataBytes & 1) std::fputc(0, FFile);  // RIFF chunks are word aligned
    const TWavFormat format{FSettings.Outputs, static_cast<int32_t>(FSettings.SampleRate), FSettings.SampleType};
    const auto header = BuildWavHeader(format, FDataBytes);
    // The header is rewritten only when the seek to the start succeeds.
    if (std::fseek(FFile, 0, SEEK_SET) == 0) std::fwrite(header.data(), 1, header.size(), FFile);
    std::fclose(FFile);
    FFile = nullptr;
}

}  // namespace quenthal::drivers
