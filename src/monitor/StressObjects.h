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

    std::size_t HeldCount() const { return objects_.size(); }

private:
    struct StressObject {
        QImage Picture;
        QString Hint;
    };

    QString picturePath_;
    std::unordered_map<int, StressObject> objects_;
};

}  // namespace korvane
