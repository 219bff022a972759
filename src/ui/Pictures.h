#pragma once

#include <filesystem>

class QLabel;

namespace korvane {

// Loads a picture of pic/ into a picture control. The colour of a bitmap's bottom-left pixel
// is its transparent colour, so the icons sit on any background. False when it cannot be read.
bool LoadPicture(QLabel& image, const std::filesystem::path& file);
void ClearPicture(QLabel& image);

}  // namespace korvane
