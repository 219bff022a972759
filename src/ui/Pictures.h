#pragma once

#include <QPixmap>
#include <filesystem>
#include <string>
#include <unordered_map>

class QLabel;

namespace korvane {

// The pictures of pic/, each read from disk once, at its first use. The colour of a bitmap's
// bottom-left pixel is its transparent colour, so the icons sit on any background.
class TPictureCache {
public:
    explicit TPictureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // A null picture when the file cannot be read.
    const QPixmap& Get(const std::string& file);

private:
    std::filesystem::path folder_;
    std::unordered_map<std::string, QPixmap> pictures_;
};

// Shows the picture unless it is already shown; false for a null picture.
bool ShowPicture(QLabel& image, const QPixmap& picture);
void ClearPicture(QLabel& image);

}  // namespace korvane
