#include "app/GenMain.h"

#include "app/Calibration.h"
#include "app/DeviceChoice.h"
#include "app/MasterGainPart.h"
#include "app/NoisePages.h"
#include "app/OutputViews.h"
#include "app/PresetApply.h"
#include "app/PresetList.h"
#include "app/PresetStorage.h"
#include "app/SinePage.h"
#include "app/SquarePage.h"
#include "app/SweepPage.h"
#include "app/Transport.h"
#include "app/ValueEntry.h"
#include "app/WindowExtras.h"
#include "app/WindowSettings.h"

namespace quenthal {

TFmGenerator::TFmGenerator(const TGeneratorEnvironment& environment)
    : PresetTables(std::make_unique<TPresetTables>()),
      FEnvironment(environment),
      FASIOHost(std::make_unique<TAsioHost>(environment.Host)) {
    // Each part wires the events of the controls it owns.
    FDeviceChoice = std::make_unique<TDeviceChoice>(*this);
    FTransport = std::make_unique<TTransport>(*this);
    FWindowSettings = std::make_unique<TWindowSettings>(*this);
    FMasterGain = std::make_unique<TMasterGainPart>(*this);
    FSinePage = std::make_unique<TSinePage>(*this);
    FSquarePage = std::make_unique<TSquarePage>(*this);
    FSweepPage = std::make_unique<TSweepPage>(*this);
    FNoisePages = std::make_unique<TNoisePages>(*this);
    FOutputViews = std::make_unique<TOutputViews>(*this);
    FValueEntry = std::make_unique<TValueEntry>(*this);
    FCalibration = std::make_unique<TCalibration>(*this);
    FPresetList = std::make_unique<TPresetList>(*this);
    FPresetApply = std::make_unique<TPresetApply>(*this);
    FPresetStorage = std::make_unique<TPresetStorage>(*this);
    FWindowExtras = std::make_unique<TWindowExtras>(*this);
}

TFmGenerator::~TFmGenerator() = default;

// The lifecycle is not built yet: these keep the window constructible for the views meanwhile.
void TFmGenerator::FormCreate() {}
void TFmGenerator::FormActivate() {}
void TFmGenerator::FormResize() {}
void TFmGenerator::FormKeyUp(uint16_t) {}
void TFmGenerator::FormClose() {}
void TFmGenerator::FormDestroy() {}

}  // namespace quenthal
