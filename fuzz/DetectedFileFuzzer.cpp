// tmp/Detected.dat as the detected-process cache loads it, and each record it takes through a
// write and a read again.
#include <array>

#include "FuzzFolder.h"
#include "detection/DetectedCache.h"

using namespace korvane;

namespace {

using RecordBytes = std::array<std::uint8_t, DetectedRecordBytes>;

// Written and read again, a record gives the same bytes (compared as bytes, since a date field may
// hold a NaN that never equals itself).
void RequireRoundTrip(const TDetectedProcData& record) {
    RecordBytes once{};
    EncodeDetectedRecord(record, once);
    RecordBytes twice{};
    EncodeDetectedRecord(DecodeDetectedRecord(once), twice);
    fuzz::Require(once == twice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFolder folder;
    static DetectedCache cache;

    // A record as it stands, whatever its fields hold.
    if (size >= DetectedRecordBytes) {
        const std::span<const std::uint8_t, DetectedRecordBytes> first(data, DetectedRecordBytes);
        RequireRoundTrip(DecodeDetectedRecord(first));
    }

    folder.Remove("tmp/Detected.dat.bak");
    folder.Remove("tmp/Detected.dat.damaged");
    folder.Write("tmp/Detected.dat", fuzz::Bytes(data, size));
    (void)cache.LoadDetectedCache(folder.Path());
    fuzz::Require(cache.DetectedCount() >= 0 && cache.DetectedCount() <= DetectedCacheSlots);
    for (int slot = 0; slot < cache.DetectedCount(); ++slot) {
        const TDetectedProcData& record = cache.Record(slot);
        RequireRoundTrip(record);
        // Whatever was loaded can be found again by its own name and path.
        fuzz::Require(cache.FindDetected(record.Name, record.Path).has_value());
    }
    return 0;
}
