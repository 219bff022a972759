/*
 * Reads a program file's version strings and takes the first icon out of its resources. Version
 * texts come from the version block, from the string table of the first language it lists. The
 * icon comes from a module loaded as data only: the first icon group is found, its largest and
 * deepest image is chosen, and that image is returned either as the PNG it already is or wrapped
 * in a one-image .ico header.
 */
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsPlatform.h"

namespace korvane {

using windows::Utf8;

namespace {

// The twelve names of the version resource's string table, in the order of VersionTexts.
constexpr std::array<std::pair<const wchar_t*, std::string VersionTexts::*>, 12> VersionNames{{
    {L"CompanyName", &VersionTexts::CompanyName},
    {L"FileDescription", &VersionTexts::FileDescription},
    {L"FileVersion", &VersionTexts::FileVersion},
    {L"InternalName", &VersionTexts::InternalName},
    {L"LegalCopyright", &VersionTexts::LegalCopyright},
    {L"LegalTrademarks", &VersionTexts::LegalTrademarks},
    {L"OriginalFilename", &VersionTexts::OriginalFileName},
    {L"ProductName", &VersionTexts::ProductName},
    {L"ProductVersion", &VersionTexts::ProductVersion},
    {L"Comments", &VersionTexts::Comments},
    {L"PrivateBuild", &VersionTexts::PrivateBuild},
    {L"SpecialBuild", &VersionTexts::SpecialBuild},
}};

// An executable loaded as resources only: none of its code runs.
class ResourceModule {
public:
    // Loading as a data file and image resource maps the file without running it. The handle is
    // null on failure, which callers check through Get.
    explicit ResourceModule(const std::filesystem::path& path)
        : module_(::LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceModule() {
        if (module_ != nullptr) ::FreeLibrary(module_);
    }
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;
    HMODULE Get() const { return module_; }

    // The bytes of one resource; empty when it is missing.
    std::string_view Bytes(const wchar_t* name, const wchar_t* type) const {
        HRSRC found = ::FindResourceW(module_, name, type);
        HGLOBAL loaded = found != nullptr ? ::LoadResource(module_, found) : nullptr;
        const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
        if (data == nullptr) return {};
        // The view points into the loaded module, so it is valid only while this object lives.
        return {static_cast<const char*>(data), ::SizeofResource(module_, found)};
    }

private:
    HMODULE module_;
};

// This is an enumeration callback. Returning FALSE stops after the first name, and when there are
// no groups the string stays empty. A numbered group comes out as, for example, "#101".
BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
    auto* taken = reinterpret_cast<std::wstring*>(first);
    // A numbered resource is named by its number in the pointer's low word.
    *taken =
        IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name);
    return FALSE;
}

#pragma pack(push, 2)
// An icon group's entry in the resource (GRPICONDIRENTRY) and in an .ico file (ICONDIRENTRY): the
// same fields, but the resource names the image by number where the file gives its offset.
struct GroupIconEntry {
    // Packing to 2 makes this entry 14 bytes, as in the resource. FileIconEntry is 16 bytes.
    BYTE Width, Height, ColorCount, Reserved;
    WORD Planes, BitCount;
    DWORD BytesInRes;
    WORD Id;
};
struct FileIconEntry {
    BYTE Width, Height, ColorCount, Reserved;
    WORD Planes, BitCount;
    DWORD BytesInRes;
    DWORD ImageOffset;
};
#pragma pack(pop)

}  // namespace

Result<VersionTexts> WindowsPlatform::ReadVersionInfo(const std::filesystem::path& path) {
    DWORD ignored = 0;
    // A size of 0 means the file has no version block or could not be read; GetLastError then
    // tells which.
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<unsigned char> block(size);
    if (size == 0 || !::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return Result<VersionTexts>::Failure("No version information: " +
                                             windows::ErrorText(::GetLastError()));
    }
    // The string table of the first language and code page the resource lists.
    struct Translation {
        WORD Language, CodePage;
    };
    Translation* translations = nullptr;
    UINT translationBytes = 0;
    // At least one language and code page pair is required.
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                          reinterpret_cast<void**>(&translations), &translationBytes) ||
        translationBytes < sizeof(Translation)) {
        return Result<VersionTexts>::Failure("No version information: the file lists no language");
    }
    wchar_t table[32];
    // For example, language 0x0409 with code page 0x04b0 gives "\StringFileInfo\040904b0\".
    std::swprintf(table, 32, L"\\StringFileInfo\\%04x%04x\\", translations[0].Language,
                  translations[0].CodePage);
    VersionTexts texts;
    for (const auto& [name, field] : VersionNames) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring query = table + std::wstring(name);
        // A name missing from the table leaves its field at its default.
        if (::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
            value != nullptr && length > 0) {
            // The length is in characters and may include the closing NUL, which wcsnlen drops.
            texts.*field = Utf8(std::wstring_view(value, wcsnlen(value, length)));
        }
    }
    return texts;
}

Result<std::string> WindowsPlatform::ExtractFirstIcon(const std::filesystem::path& path) {
    const ResourceModule module(path);
    if (module.Get() == nullptr)
        return Result<std::string>::Failure(windows::Describe(path, ::GetLastError()));
    std::wstring groupName;
    ::EnumResourceNamesW(module.Get(), RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&groupName));
    if (groupName.empty()) return Result<std::string>::Failure(windows::PathText(path) + ": no icon");
    // A "#" name is turned back into a numbered resource. For example, "#101" becomes
    // MAKEINTRESOURCEW(101).
    const wchar_t* group = groupName[0] == L'#'
                               ? MAKEINTRESOURCEW(static_cast<WORD>(std::stoul(groupName.substr(1))))
                               : groupName.c_str();
    const std::string_view directory = module.Bytes(group, RT_GROUP_ICON);
    // The group header is 6 bytes: reserved, type, and at offset 4 the image count.
    if (directory.size() < 6) return Result<std::string>::Failure(windows::PathText(path) + ": no icon");
    WORD count = 0;
    std::memcpy(&count, directory.data() + 4, sizeof count);
    // For example, 3 entries need 6 + 3 * 14 = 48 bytes.
    if (directory.size() < 6 + count * sizeof(GroupIconEntry) || count == 0) {
        return Result<std::string>::Failure(windows::PathText(path) + ": damaged icon");
    }
    // The largest image of the group, the deepest colours among equals.
    GroupIconEntry best{};
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry{};
        std::memcpy(&entry, directory.data() + 6 + i * sizeof(GroupIconEntry), sizeof entry);
        // A stored width of 0 stands for 256.
        const auto side = [](BYTE size) { return size == 0 ? 256 : size; };
        if (i == 0 || side(entry.Width) > side(best.Width) ||
            (side(entry.Width) == side(best.Width) && entry.BitCount > best.BitCount)) {
            best = entry;
        }
    }
    const std::string_view image = module.Bytes(MAKEINTRESOURCEW(best.Id), RT_ICON);
    if (image.empty()) return Result<std::string>::Failure(windows::PathText(path) + ": damaged icon");
    // A PNG image is already a complete picture and is returned unchanged.
    if (image.starts_with("\x89PNG")) return std::string(image);
    // A bitmap image becomes an .ico file of its own, which the windows read.
    const WORD header[3] = {0, 1, 1};
    // The image follows the 6-byte header and the single 16-byte entry, so it starts at offset 22.
    const FileIconEntry entry{best.Width,
                              best.Height,
                              best.ColorCount,
                              0,
                              best.Planes,
                              best.BitCount,
                              static_cast<DWORD>(image.size()),
                              sizeof header + sizeof(FileIconEntry)};
    std::string ico(reinterpret_cast<const char*>(header), sizeof header);
    ico.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    ico.append(image);
    return ico;
}

}  // namespace korvane
