#include "monitor/StressObjects.h"

#include <utility>

#include "common/Utf8Path.h"

namespace korvane {

StressObjects::StressObjects(const std::filesystem::path& programFolder)
    : picturePath_(QString::fromStdString(Utf8FromPath(programFolder / "test" / "test.bmp"))) {}

bool StressObjects::CreateObject(int index, const std::string& hint) {
    // Loaded from the file every time rather than copied from a cached image: a shared copy
    // would cost no memory, and a picture gone missing mid-test should stop the test.
    QImage picture;
    if (!picture.load(picturePath_)) {
        return false;
    }
    picture.detach();
    FreeObject(index);
    const auto slot =
        objects_.emplace(index, StressObject{std::move(picture), QString::fromStdString(hint)}).first;
    heldBytes_ += slot->second.Bytes();
    return true;
}

std::string StressObjects::HintOf(int index) {
    const auto found = objects_.find(index);
    return found == objects_.end() ? std::string() : found->second.Hint.toStdString();
}

bool StressObjects::FreeObject(int index) {
    const auto found = objects_.find(index);
    if (found == objects_.end()) return false;
    heldBytes_ -= found->second.Bytes();
    objects_.erase(found);
    return true;
}

void StressObjects::FreeAll() {
    objects_.clear();
    heldBytes_ = 0;
}

}  // namespace korvane
