#pragma once

#include <QString>

namespace korvane::assets {

// The sizes of the program's icon in the desktop's icon theme, in pixels.
inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes the program's icon into the icon theme folder themeFolder as the desktop looks for it:
// <size>x<size>/apps/<name>.png at every size above and scalable/apps/<name>.svg.
bool WriteDesktopIcons(const QString& themeFolder, const QString& name, QString& error);

}  // namespace korvane::assets
