#include "monitor/StressObjects.h"

#include <utility>

namespace korvane {

StressObjects::StressObjects(const std::filesystem::path& programFolder)
    : picturePath_(QString::fromStdString((programFolder / "test" / "test.bmp").string())) {}

bool StressObjects::CreateObject(int index, const std::string& hint) {
    // Loaded from the file every time rather than copied from a cached image: a shared copy
    // would cost no memory, and a picture gone missing mid-test should stop the test.
    QImage picture;
    if (!picture.load(picturePath_)) {
        return false;
    }
    picture.detach();
    objects_.insert_or_assign(index, StressObject{std::move(picture), QString::fromStdString(hint)});
    return true;
}

std::string StressObjects::HintOf(int index) {
    const auto found = objects_.find(index);
    return found == objects_.end() ? std::string() : found->second.Hint.toStdString();
}

bool StressObjects::FreeObject(int index) { return objects_.erase(index) == 1; }

void StressObjects::FreeAll() { objects_.clear(); }

}  // namespace korvane
