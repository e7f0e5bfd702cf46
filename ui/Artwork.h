#pragma once
// Our own artwork, drawn in code so its source is this file: the six preset-kind icons (free memory
// card, sine, square, sweep, pink noise, white noise), the marker of the selected output cell, the
// program icon and the splash picture.

#include <QIcon>
#include <QPixmap>

namespace quenthal::ui {

inline constexpr int kPresetKindCount = 6;
// Kind 0 free key, 1 sine, 2 square, 3 sweep, 4 pink noise, 5 white noise.
QPixmap PresetKindPixmap(int kind, int size);
QIcon PresetKindIcon(int kind);
// A right-pointing marker (image 1 of the output lists).
QPixmap MarkerPixmap(int size);
QIcon ProgramIcon();
// 440 x 300: the picture above the splash window's status line.
QPixmap SplashPicture();

}  // namespace quenthal::ui
