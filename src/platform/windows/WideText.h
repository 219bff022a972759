#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

// The seam between the logic's UTF-8 texts and the wide-character calls of Windows.
namespace korvane::windows {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// The path as UTF-8, whatever the C library's narrow code page.
std::string PathText(const std::filesystem::path& path);

// The system's sentence for an error code, without its line end.
std::string ErrorText(DWORD error);
// "path: the system's sentence", the form of every file failure.
std::string Describe(const std::filesystem::path& path, DWORD error);

// Closes a kernel handle when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.Release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~Handle() { Reset(nullptr); }
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != nullptr; }
    HANDLE Release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void Reset(HANDLE handle) {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

// A FILETIME as one 64-bit count of 100-nanosecond ticks.
inline std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Ticks from 1601 to 1970, the start of FILETIME and of Unix time.
inline constexpr std::uint64_t UnixEpochTicks = 116444736000000000ull;

}  // namespace korvane::windows
