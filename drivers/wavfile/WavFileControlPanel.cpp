// The WAV File Writer's settings panel: the keys of [WAV File Writer] in WavFileWriter.ini, with the
// values the driver would use at its next open.

#include "drivers/common/ControlPanel.h"
#include "drivers/common/DriverModule.h"
#include "drivers/wavfile/WavFileDriver.h"

#include <cstdint>

namespace quenthal::drivers {

// Loads the settings afresh from the INI file rather than using the driver's FSettings, so the
// panel shows what the next Init would read.
TAsioError TWavFileDriver::ControlPanel() {
    const TWavFileSettings settings = TWavFileSettings::Load();
    // SampleType and SampleRate are passed as the decimal text of the loaded numbers so that they
    // match a choice key. Pacing maps RealTime back to the "realtime" or "free" key that Load
    // compares against. A BlockLimit of 0 means no limit, because Run checks only BlockLimit > 0.
    return OpenControlPanel(
        {DriverConfigFolder() + "/WavFileWriter.ini",
         kWavFileDeviceName,
         kWavFileDeviceName,
         {TPanelKey::Integer("Outputs", 1, 256, settings.Outputs),
          TPanelKey::Choice("SampleType",
                            {{"16", "16-bit integer"},
                             {"17", "24-bit integer"},
                             {"18", "32-bit integer"},
                             {"19", "32-bit float"},
                             {"20", "64-bit float"}},
                            std::to_string(settings.SampleType)),
          TPanelKey::Integer("BufferSize", 16, 65536, settings.BufferSize),
          TPanelKey::Choice("SampleRate", {{"44100", "44100"}, {"48000", "48000"}, {"96000", "96000"}, {"192000", "192000"}},
                            std::to_string(static_cast<int64_t>(settings.SampleRate))),
          TPanelKey::Choice("Pacing", {{"realtime", "real time"}, {"free", "free-running"}},
                            settings.RealTime ? "realtime" : "free"),
          TPanelKey::Integer("BlockLimit", 0, INT64_MAX, settings.BlockLimit),
          TPanelKey::File("File", "WAV files (*.wav)", settings.File)}});
}

}  // namespace quenthal::drivers
