#pragma once

#include <QColor>

namespace korvane::assets {

// Colours shared by every picture so icons, buttons and banners look like one family.
namespace palette {
// The panel's cream. BMP has no alpha, so pictures use it wherever they should look transparent.
constexpr QColor kKey{255, 251, 240};
constexpr QColor kGreen{38, 188, 56};
constexpr QColor kDarkGreen{6, 164, 18};
constexpr QColor kPaleGreen{206, 238, 200};
constexpr QColor kNavy{0, 0, 128};
constexpr QColor kOlive{128, 128, 0};
constexpr QColor kMaroon{128, 0, 0};
constexpr QColor kInk{52, 56, 72};
constexpr QColor kRed{214, 48, 40};
constexpr QColor kBlue{46, 112, 214};
constexpr QColor kScreen{128, 184, 236};
constexpr QColor kYellow{244, 196, 38};
constexpr QColor kOrange{240, 138, 36};
constexpr QColor kSteel{126, 136, 154};
constexpr QColor kGrey{140, 144, 152};
constexpr QColor kLightGrey{214, 216, 222};
constexpr QColor kPaper{255, 255, 255};
}  // namespace palette

}  // namespace korvane::assets
