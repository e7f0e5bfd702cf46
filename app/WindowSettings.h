#pragma once
// Qth.ini for the window: INIRead and iniWrite over the settings layer, clamped to sane ranges.

namespace quenthal {

class TFmGenerator;

class TWindowSettings {
public:
    explicit TWindowSettings(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
