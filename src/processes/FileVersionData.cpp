/*
 * Converts TFileVersionData to and from its fixed 3088-byte record: the twelve texts in
 * VersionFieldOrder, then the time and the flag.
 */
#include "processes/FileVersionData.h"

#include <algorithm>

#include "common/RecordBytes.h"
#include "common/ShortString.h"

namespace korvane {

namespace {

// Twelve 256-byte text fields end at 12 x 256 = 3072; the 8-byte double follows, then the flag
// byte at 3080, leaving seven padding bytes up to 3088.
constexpr std::size_t ArchivedAtOffset = 3072;
constexpr std::size_t ArchivedOffset = 3080;

}  // namespace

void EncodeFileVersionData(const TFileVersionData& data,
                           std::span<std::uint8_t, FileVersionDataBytes> bytes) {
    // The record is zeroed first, so the padding bytes are always zero.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    for (std::size_t i = 0; i < VersionFieldOrder.size(); ++i)
        WriteShortString(bytes.subspan(i * ShortStringFieldBytes).first<ShortStringFieldBytes>(),
                         data.*VersionFieldOrder[i]);
    PutDouble(bytes, ArchivedAtOffset, data.ArchivedAt);
    bytes[ArchivedOffset] = data.Archived ? 1 : 0;
}

TFileVersionData DecodeFileVersionData(std::span<const std::uint8_t, FileVersionDataBytes> bytes) {
    TFileVersionData data;
    for (std::size_t i = 0; i < VersionFieldOrder.size(); ++i)
        data.*VersionFieldOrder[i] =
            ReadShortString(bytes.subspan(i * ShortStringFieldBytes).first<ShortStringFieldBytes>());
    data.ArchivedAt = GetDouble(bytes, ArchivedAtOffset);
    data.Archived = bytes[ArchivedOffset] != 0;
    return data;
}

}  // namespace korvane
