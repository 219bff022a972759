#pragma once

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "monitor/StressTest.h"

namespace korvane {

// The stress test's picture objects: each holds its own decoded copy of test/test.bmp of the
// program folder and a hint text. They belong to no window, so they cost memory and nothing else.
class StressObjects final : public StressObjectFactory {
public:
    explicit StressObjects(const std::filesystem::path& programFolder);

    bool CreateObject(int index, const std::string& hint) override;
    std::string HintOf(int index) override;
    bool FreeObject(int index) override;
    void FreeAll() override;
    // Each picture's decoded pixels and each hint's characters.
    std::uint64_t HeldBytes() override { return heldBytes_; }

    std::size_t HeldCount() const { return objects_.size(); }

private:
    struct StressObject {
        QImage Picture;
        QString Hint;
        std::uint64_t Bytes() const {
            return static_cast<std::uint64_t>(Picture.sizeInBytes()) +
                   static_cast<std::uint64_t>(Hint.size()) * sizeof(QChar);
        }
    };

    QString picturePath_;
    std::unordered_map<int, StressObject> objects_;
    std::uint64_t heldBytes_ = 0;
};

}  // namespace korvane
