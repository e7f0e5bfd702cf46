#pragma once
// The footer's audio interface: driver choice, sample rates, buffer and burst labels, control panel.
// All of it runs on the GUI thread except the sample-rate hook, which a driver may raise on its own
// thread; that one hands its label refresh to the GUI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace quenthal {

class TFmGenerator;

class TDeviceChoice {
public:
    explicit TDeviceChoice(TFmGenerator& window);
    ~TDeviceChoice();

    bool SetASIOInterface(const std::string& stASIODriver);
    bool FillSampleRates();
    void DriverComboChange();
    void SetSampleRate(uint8_t bCBIndex);
    void cbSampleRatesChange();
    void ASIOHostSampleRateChanged();
    void ShowASIOBufferundBurstlaenge();
    void spASIOControlClick();

private:
    // Opens the driver at index, also when the host already has it selected but closed.
    void SelectDriver(int32_t index);
    // The rate the host reports after setting `asked`; `asked` when the driver answers nonsense.
    int32_t SaneHostRate(int32_t asked) const;

    TFmGenerator& G;
    std::thread::id FGuiThread;
    // Cleared when the window goes, so a refresh queued from a driver thread finds nothing to do.
    std::shared_ptr<std::atomic<bool>> FAlive;
};

}  // namespace quenthal
