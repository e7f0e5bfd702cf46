#pragma once
// Start, stop with the fade-out wait, the activity timer with sweep and burst end, the page change
// that installs the visible page's renderer. GUI thread only; the renderer's end reports (SweepEnded,
// BurstRemaining, the requested timer interval) are atomics that the timer tick reads.

namespace quenthal {

class TFmGenerator;

class TTransport {
public:
    explicit TTransport(TFmGenerator& window);

    void StartStop(bool boStart);
    void sbStartClick();
    void GuiTimerTimer();
    void RzPageControl1PageChange();

private:
    // The driver list, rate list, control panel and burst switch are locked while the output plays.
    void EnableDeviceControls(bool enabled);
    void InstallRendererOfVisiblePage();

    TFmGenerator& G;
};

}  // namespace quenthal
