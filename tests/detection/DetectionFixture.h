/*
 * Shared setup for detection tests. RecordingDetectionHost keeps each callback's argument for
 * later checks. DetectionFixture wires one ProcessDetection to a fake platform, a fixed clock, a
 * fresh cache and event log, and a temporary program folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detection/ProcessDetection.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {

// Each callback only appends or stores what it gets, so tests read statuses, info, grew and
// changed in call order.
class RecordingDetectionHost final : public DetectionHost {
public:
    void ShowDetectionStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowRecentlyDetected(const std::string& l, const std::string& h) override {
        label = l;
        hint = h;
    }
    void ShowNetActivity(const std::string& text) override { info.push_back(text); }
    void EventLogGrew(bool selectLast) override { grew.push_back(selectLast); }
    // outdated counts calls; it stores no argument.
    void DetailsOutdated() override { ++outdated; }
    void PlaySound(const std::string& file) override { sounds.push_back(file); }
    void NewProgramFound(const std::string& name) override { found.push_back(name); }
    void ExecutableChanged(const ExecutableChange& change) override { changed.push_back(change.Path); }

    std::vector<std::string> statuses, info, sounds, found, changed;
    std::vector<bool> grew;
    std::string label, hint;
    int outdated = 0;
};

// The detection over a fake machine whose /usr/bin/tool belongs to a package, in a fresh program folder.
struct DetectionFixture : ::testing::Test {
    test::TempFolder folder{"tmp"};
    FakePlatform platform;
    FixedClock clock;
    DetectedCache cache;
    DetectedEventLog log;
    RecordingDetectionHost host;
    // This member is declared after everything it is given, and members are built in declaration
    // order, so all of them exist before detection's constructor runs.
    ProcessDetection detection{cache, log, platform, clock, folder, host};

    void SetUp() override {
        // Only /usr/bin/tool gets version texts, with product name tool; /opt/own/own gets just a
        // file size.
        platform.FileSizes["/usr/bin/tool"] = 4321;
        platform.FileSizes["/opt/own/own"] = 99;
        VersionTexts texts;
        texts.ProductName = "tool";
        platform.Versions["/usr/bin/tool"] = texts;
    }
    // Formats the clock's time the way event-log lines begin, so expectations can build whole
    // lines.
    std::string Stamp() const { return FormatDateTime("yyyy.mm.dd_hh:nn:ss", clock.now); }
};

}  // namespace korvane
