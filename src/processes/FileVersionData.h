#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/DateTime.h"
#include "platform/Platform.h"

namespace korvane {

// The version information archived with a detected process, so that it outlives the file. Its
// 3088 bytes are part of the detected-process file's records.
struct TFileVersionData : VersionTexts {
    DateTime ArchivedAt = 0;
    bool Archived = false;  // the texts were read from the file
    bool operator==(const TFileVersionData&) const = default;
};

inline constexpr std::size_t FileVersionDataBytes = 3088;

// The twelve texts in the order of the record and of every list that shows them.
inline constexpr std::array<std::string VersionTexts::*, 12> VersionFieldOrder{
    &VersionTexts::CompanyName,      &VersionTexts::FileDescription, &VersionTexts::FileVersion,
    &VersionTexts::InternalName,     &VersionTexts::LegalCopyright,  &VersionTexts::LegalTrademarks,
    &VersionTexts::OriginalFileName, &VersionTexts::ProductName,     &VersionTexts::ProductVersion,
    &VersionTexts::Comments,         &VersionTexts::PrivateBuild,    &VersionTexts::SpecialBuild};

// Texts as short strings at 0, 256, ... 2816; ArchivedAt at 3072; Archived at 3080; the padding zeroed.
void EncodeFileVersionData(const TFileVersionData& data, std::span<std::uint8_t, FileVersionDataBytes> bytes);
// Any byte value is accepted: an Archived byte other than 0 counts as set.
TFileVersionData DecodeFileVersionData(std::span<const std::uint8_t, FileVersionDataBytes> bytes);

}  // namespace korvane
