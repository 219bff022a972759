// tmp/DetectedLog.txt as the event log starts from it; what it loads is saved and loaded again
// unchanged.
#include "FuzzFolder.h"
#include "detection/DetectedEventLog.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFolder folder;
    // The log is read only beside a cache file.
    folder.Write("tmp/Detected.dat", "");
    folder.Write("tmp/DetectedLog.txt", fuzz::Bytes(data, size));
    DetectedEventLog log;
    log.StartEventLog(folder.Path());
    fuzz::Require(log.SelectedIndex() < static_cast<int>(log.Lines().size()));
    if (!log.SaveEventLog(folder.Path())) return 0;
    DetectedEventLog again;
    again.StartEventLog(folder.Path());
    fuzz::Require(again.Lines() == log.Lines());
    return 0;
}
