// tmp/DetectedLog.txt as the event log starts from it; what it loads is saved and loaded again
// unchanged.
#include "FuzzFolder.h"
#include "detection/DetectedEventLog.h"

using namespace korvane;

namespace {
// Any date will do: it names the file a log too long to hold is set aside under.
constexpr korvane::DateTime StartTime = 45366.5;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFolder folder;
    // The log is read only beside a cache file.
    folder.Write("tmp/Detected.dat", "");
    folder.Write("tmp/DetectedLog.txt", fuzz::Bytes(data, size));
    DetectedEventLog log;
    (void)log.StartEventLog(folder.Path(), StartTime);
    fuzz::Require(log.SelectedIndex() < static_cast<int>(log.Lines().size()));
    if (!log.SaveEventLog(folder.Path())) return 0;
    DetectedEventLog again;
    (void)again.StartEventLog(folder.Path(), StartTime);
    fuzz::Require(again.Lines() == log.Lines());
    return 0;
}
