#pragma once
// The sine and square output lists, their selection, the marker and the per-output mute toggle.

#include <cstdint>
#include <vector>

namespace quenthal {

class TFmGenerator;

class TOutputViews {
public:
    explicit TOutputViews(TFmGenerator& window);

    void RebuildSineListColumns();
    void ShowSineSquareActiveChannel();
    void CbSineChannelChange();
    void cbchannelSquareChange();
    void ListViewOutSineMouseDown(int32_t x, int32_t y, bool boDoubleClick);
    void ListViewOutSquareMouseDown(int32_t x, int32_t y, bool boDoubleClick);
    void ListViewOutSineDblClick();
    void ListViewOutSquareDblClick();
    void ChannelCountChangedView();
    void SineCountChangedView();

private:
    void RebuildSineRows();
    void RebuildSquareList();
    // The marker (list image 1) on the selected sine's cell and on the selected square's row.
    void MarkSelection();

    TFmGenerator& G;
    // The levels a mute toggle put aside, per output (and per sine). They grow with the outputs the
    // engine has, start at 0, and survive a rebuild of the engine, as a muted output expects.
    std::vector<std::vector<double>> FSavedSineAmplitude;
    std::vector<double> FSavedSquareGain;
};

}  // namespace quenthal
