#pragma once

#include "detection/DetectedProcForm.h"
#include "detection/TcpAvailability.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane::test {

// The endpoint tables readable or not, as the test says.
struct SwitchedTcpAvailability final : TcpAvailability {
    bool Available = true;
    bool TCPAvailable() const override { return Available; }
};

// What a detected-process window is made from in a test: a program folder of its own, a fake
// machine, a fixed clock at 2024.03.15 14:30:05, an empty cache, log and process table, and
// readable endpoint tables.
struct DetectedWindowParts {
    TempFolder folder{"tmp", "csv", "ext"};
    FakePlatform platform;
    FixedClock clock{EncodeDateTime({2024, 3, 15, 14, 30, 5, 0})};
    DetectedCache cache;
    DetectedEventLog log;
    ProcessBarTable bars;
    FingerprintStore fingerprints;
    RecordingServices services;
    SwitchedTcpAvailability tcp;

    DetectedWindowData Data() {
        return {cache, log, platform, clock, {".", ","}, PortableFolders(folder), bars, fingerprints};
    }
};

}  // namespace korvane::test
