/*
 * Reads a whole WAV file into memory, checks the RIFF/WAVE header, then walks the chunks to find
 * the format fields and the start of the data. PCM samples of 16, 24 or 32 bits and float samples
 * of 32 or 64 bits are de-interleaved into one float vector per channel. On any failure Error
 * names the reason and Ok stays false; FileBytes is set whenever the file could be read.
 */
#include "tests/cli/e2e/WavReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace quenthal::cli::test {

namespace {
// Little-endian read; p[3] is widened to uint32_t before the 24-bit shift so a high byte of 0x80
// or more does not shift into the sign bit of an int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

TWavFile ReadWav(const std::string& path) {
    TWavFile wav;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        wav.Error = "cannot open " + path;
        return wav;
    }
    // Extra parentheses keep this a variable definition rather than a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    wav.FileBytes = bytes.size();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        wav.Error = "not a RIFF WAVE file";
        return wav;
    }
    uint16_t format = 0;
    // Chunks start after the 12-byte header of "RIFF", the RIFF size and "WAVE".
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        // Each chunk has an 8-byte header of a 4-byte id and a 4-byte size; the offsets below
        // count from the chunk start, so the format tag is at 8, channels at 10, rate at 12 and
        // bits per sample at 22.
        const uint32_t size = U32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = U16(chunk + 8);
            wav.Channels = U16(chunk + 10);
            wav.SampleRate = static_cast<int32_t>(U32(chunk + 12));
            wav.BitsPerSample = U16(chunk + 22);
            if (format == 0xFFFE && size >= 40) format = U16(chunk + 8 + 24);  // the sub-format GUID's first field
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Scanning stops at the first data chunk, so any chunk after it is not read.
            wav.DataOffset = at + 8;
            wav.DataBytes = size;
            break;
        }
        // Chunks are padded to even length: a 17-byte chunk at offset 12 puts the next one at 12 +
        // 8 + 17 + 1 = 38.
        at += 8 + size + (size & 1);
    }
    // DataOffset of 0 means no data chunk was found, since a data chunk cannot start before byte
    // 20; only format tags 1 and 3 are accepted.
    if (!wav.DataOffset || wav.Channels <= 0 || (format != 1 && format != 3)) {
        wav.Error = "no usable fmt or data chunk";
        return wav;
    }
    wav.Float = format == 3;
    // Bytes per sample: 24 bits gives 3.
    const int32_t width = wav.BitsPerSample / 8;
    if (wav.DataOffset + wav.DataBytes > bytes.size() || width <= 0) {
        wav.Error = "data chunk beyond the file";
        return wav;
    }
    // Whole frames only: 601 data bytes of 2-channel 16-bit audio give 601 / 4 = 150 frames, and
    // the trailing byte is ignored.
    const size_t frames = wav.DataBytes / (static_cast<size_t>(width) * wav.Channels);
    wav.Samples.assign(static_cast<size_t>(wav.Channels), std::vector<float>(frames));
    const uint8_t* data = bytes.data() + wav.DataOffset;
    for (size_t frame = 0; frame < frames; ++frame) {
        for (int32_t channel = 0; channel < wav.Channels; ++channel) {
            // Samples are interleaved, channel after channel within each frame.
            const uint8_t* p = data + (frame * wav.Channels + channel) * width;
            double value = 0;
            if (wav.Float && width == 4) {
                float f;
                std::memcpy(&f, p, 4);
                value = f;
            } else if (wav.Float && width == 8) {
                std::memcpy(&value, p, 8);
            } else if (width == 2) {
                value = static_cast<int16_t>(U16(p)) / 32768.0;
            } else if (width == 3) {
                // The three bytes are placed in the top of a 32-bit word and shifted back down by
                // 8, which carries the sign bit; bytes 00 00 80 give -8388608 and so -1.0.
                const int32_t v = static_cast<int32_t>((p[0] << 8 | p[1] << 16 | static_cast<uint32_t>(p[2]) << 24)) >> 8;
                value = v / 8388608.0;
            } else if (width == 4) {
                // Dividing by 2^31 maps the full int32 range onto -1..1.
                value = static_cast<int32_t>(U32(p)) / 2147483648.0;
            }
            wav.Samples[static_cast<size_t>(channel)][frame] = static_cast<float>(value);
        }
    }
    wav.Ok = true;
    return wav;
}

}  // namespace quenthal::cli::test
