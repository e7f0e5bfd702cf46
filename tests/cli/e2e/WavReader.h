#pragma once
// Reads back what the WAV File Writer wrote: the format chunk (PCM, float or extensible), and the
// samples of every channel as floats in -1..1.

#include <cstdint>
#include <string>
#include <vector>

namespace quenthal::cli::test {

struct TWavFile {
    bool Ok = false;
    std::string Error;
    int32_t Channels = 0;
    int32_t SampleRate = 0;
    int32_t BitsPerSample = 0;
    bool Float = false;
    uint64_t DataOffset = 0;
    uint64_t DataBytes = 0;
    uint64_t FileBytes = 0;
    std::vector<std::vector<float>> Samples;  // [channel][frame]
    size_t Frames() const { return Samples.empty() ? 0 : Samples[0].size(); }
};

TWavFile ReadWav(const std::string& path);

}  // namespace quenthal::cli::test
