#pragma once
// Capturing the engine into a memory key and applying a key to the engine.
//
// The captures are free functions so that the preset list (storing a key) and the last setting
// (shutdown snapshot) can use them; LadeSignalAusSpeichertaste is the window's entry point.

#include "presets/Speichertasten.h"

#include <cstdint>
#include <string>

namespace quenthal {

class TFmGenerator;
class TGeneratorCore;

// What every capture writes besides the kind's own values.
struct TCaptureCommon {
    std::string stName;
    double dMasterGain = 0;
    std::string stDriverName;
    int32_t iSampleRate = 0;
};

// The five captures. Each writes only the fields its kind defines; the rest of the key stays.
// Outputs beyond 32, and outputs or sines the engine has not built, are not captured.
void CaptureSine(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core, int32_t sineCount,
                 int32_t burstLength, bool burstOn);
void CaptureSquare(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core);
void CaptureSweep(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core);
void CapturePink(TSpeichertaste& key, const TCaptureCommon& common, const TGeneratorCore& core);
// whiteGainDb: the white gain as its display shows it, in dB.
void CaptureWhite(TSpeichertaste& key, const TCaptureCommon& common, double whiteGainDb);

// Captures signal kind `kind` (1 to 5) of the window's engine and controls into key `index` of
// `keys`, named `name`: master gain, driver name and sample rate as they are now.
void CaptureSignalKind(TFmGenerator& window, uint8_t kind, int index, tSpeichertasten& keys, const std::string& name);

// The signal kind of the visible signal page.
uint8_t VisiblePageKind(TFmGenerator& window);

// False for a key that must not reach the engine: a value its kind uses is not finite, or one of
// its frequencies is negative.
bool KeyCanBeApplied(const TSpeichertaste& key);

// The master slider position for a linear gain: the attenuation in tenths of a dB, rounded half to
// even, within 0 to 900.
int32_t MasterSliderPositionForGain(double gain);

class TPresetApply {
public:
    explicit TPresetApply(TFmGenerator& window);
    void LadeSignalAusSpeichertaste(uint8_t bIndex, const tSpeichertasten& keys);

private:
    // The stored frequency in single precision, held at half the sample rate; notes when it had to.
    float LimitedFrequency(double stored);
    void ApplySine(const TSpeichertaste& key);
    void ApplySquare(const TSpeichertaste& key);
    void ApplySweep(const TSpeichertaste& key);
    void SetMasterSliderFromGain(double gain);
    void ReportLimitedOnce();

    TFmGenerator& G;
    bool FLimited = false;
};

}  // namespace quenthal
