/*
 * Checks program files for existence and size, reads their version texts and extracts their icons,
 * trying each path in both its sysnative and system32 spellings. Version texts are copied into the
 * fixed fields of TFileVersionData along with the archive time. Icons are saved once per file name
 * under the program folder's ext folder as .ico files. A PNG picture is wrapped directly, and any
 * other picture is first converted to PNG by the IconPictureReader.
 */
#include "processes/ExecutableInfo.h"

#include <array>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/RecordBytes.h"
#include "common/ShortString.h"
#include "common/TextFile.h"
#include "common/Utf8Path.h"
#include "processes/NativePath.h"

namespace korvane {

namespace {

// The path is lowered in ASCII only, so word must be given in lower case.
bool Contains(std::string_view path, std::string_view word) {
    return AsciiLower(path).find(word) != std::string::npos;
}

// A file counts as existing when its size can be read.
bool Exists(Platform& platform, const std::string& path) {
    return platform.GetFileSize64(PathFromUtf8(path)).Ok();
}

// For example, the bytes 00 00 01 00 give 256.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

}  // namespace

// A sysnative path is first respelled as system32. It is then tried as spelled, and after that in
// its sysnative spelling.
bool FileExistsNative(Platform& platform, std::string_view path) {
    std::string spelled(path);
    if (Contains(spelled, "sysnative")) spelled = SpellSystem32(spelled);
    if (Exists(platform, spelled)) return true;
    return Exists(platform, SpellSysnative(spelled));
}

std::uint64_t GetFileSizeNative(Platform& platform, std::string_view path) {
    const std::string spelled(path);
    std::uint64_t size = 0;
    if (const auto first = platform.GetFileSize64(PathFromUtf8(spelled))) {
        size = first.Value();
    } else if (Contains(spelled, "sysnative")) {
        if (const auto second = platform.GetFileSize64(PathFromUtf8(SpellSystem32(spelled))))
            size = second.Value();
    }
    // A size of 0 also triggers the retry, so an empty file under system32 is looked up again
    // through sysnative.
    if (size == 0 && Contains(spelled, "system32")) {
        if (const auto third = platform.GetFileSize64(PathFromUtf8(SpellSysnative(spelled))))
            size = third.Value();
    }
    return size;
}

Result<VersionTexts> ReadFileVersion(Platform& platform, std::string_view path) {
    // The sysnative spelling is tried first, and the system32 spelling only if that fails.
    const std::string spelled = SpellSysnative(path);
    Result<VersionTexts> texts = platform.ReadVersionInfo(PathFromUtf8(spelled));
    if (!texts && Contains(spelled, "sysnative"))
        texts = platform.ReadVersionInfo(PathFromUtf8(SpellSystem32(spelled)));
    return texts;
}

bool ArchiveFileVersion(Platform& platform, Clock& clock, std::string_view path, TFileVersionData& data) {
    // The data is reset first, so a false result leaves every field at its default.
    data = TFileVersionData{};
    if (!FileExistsNative(platform, path)) return false;
    const Result<VersionTexts> texts = ReadFileVersion(platform, path);
    if (!texts) return false;
    for (const auto field : VersionFieldOrder)
        data.*field = std::string(CutUtf8(texts.Value().*field, ShortStringFieldBytes - 1));
    data.ArchivedAt = clock.Now();
    data.Archived = true;
    return true;
}

std::filesystem::path ProcessIconFile(const std::filesystem::path& programFolder, std::string_view path) {
    // For example, "C:\Tools\app.exe" gives programFolder\ext\app.exe.ico.
    return programFolder / "ext" / (PathFromUtf8(path).filename() += ".ico");
}

bool ExtractProcessIcon(Platform& platform, const std::filesystem::path& programFolder, std::string_view path,
                        IconPictureReader& pictures) {
    const std::string spelled(path);
    if (PathFromUtf8(spelled).filename().empty() || !Exists(platform, spelled)) return false;
    const auto iconFile = ProcessIconFile(programFolder, spelled);
    std::error_code error;
    // An existing icon file is kept. Since the file name alone names it, two programs with the
    // same file name share one icon.
    if (std::filesystem::exists(iconFile, error)) return true;
    const Result<std::string> picture = platform.ExtractFirstIcon(PathFromUtf8(spelled));
    if (!picture) return false;
    std::optional<std::string> ico = IcoFromPng(picture.Value());
    // A bitmap-based .ico from ExtractFirstIcon is not a PNG, so IcoFromPng returns nothing for
    // it. The picture reader is then asked to convert it to PNG first.
    if (!ico) {
        if (const std::optional<std::string> png = pictures.PngOf(picture.Value())) ico = IcoFromPng(*png);
    }
    // The atomic writer leaves no partly written icon behind when the save fails.
    return ico && WriteFileAtomic(iconFile, *ico).Ok();
}

std::optional<std::string> IcoFromPng(std::string_view png) {
    constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
    // A PNG starts with its 8-byte signature, then the IHDR chunk, whose type sits at offset 12
    // and whose width and height sit at offsets 16 and 20.
    if (png.size() < 24 || !png.starts_with(Signature) || png.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint32_t width = BigEndian32(png, 16);
    const std::uint32_t height = BigEndian32(png, 20);
    constexpr std::size_t HeaderBytes = 6 + 16;
    std::array<std::uint8_t, HeaderBytes> header{};
    PutLittleEndian<std::uint16_t>(header, 2, 1);                     // an icon, not a cursor
    PutLittleEndian<std::uint16_t>(header, 4, 1);                     // one image
    header[6] = static_cast<std::uint8_t>(width >= 256 ? 0 : width);  // 0 stands for 256 and more
    header[7] = static_cast<std::uint8_t>(height >= 256 ? 0 : height);
    PutLittleEndian<std::uint16_t>(header, 10, 1);   // colour planes
    PutLittleEndian<std::uint16_t>(header, 12, 32);  // bits per pixel
    PutLittleEndian<std::uint32_t>(header, 14, static_cast<std::uint32_t>(png.size()));
    // The PNG follows the 22-byte header directly.
    PutLittleEndian<std::uint32_t>(header, 18, static_cast<std::uint32_t>(HeaderBytes));
    std::string ico(header.begin(), header.end());
    ico.append(png);
    return ico;
}

}  // namespace korvane
