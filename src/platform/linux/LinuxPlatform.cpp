/*
 * Reads machine and process state from text files under procRoot and sysRoot, which are
 * configurable roots. Each sampling call reads its file with ReadSmallFile into a stack array, and
 * a caller-owned string takes the rest when the file is larger. The returned view points into
 * whichever of the two holds the text, so both must outlive the parse that follows. Parsers turn
 * the text into results, and a missing or unparsable file becomes a failure, a zero or a fallback
 * value. Autorun and shortcut calls build a new XdgLaunchers over the user's XDG folders on every
 * call.
 */
#include "platform/linux/LinuxPlatform.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/ProcParsers.h"
#include "platform/linux/UserDatabase.h"
#include "platform/linux/XdgLaunchers.h"

namespace korvane {

namespace {

// Large enough for /proc/meminfo and for /proc/stat of a machine with a few dozen processors.
constexpr std::size_t StackBufferBytes = 16 * 1024;

std::string ErrnoText(int error) { return std::system_category().message(error); }

std::string_view TrimLineEnd(std::string_view text) {
    // Only trailing newlines, carriage returns and spaces are removed, so "host\n" becomes "host"
    // and leading text is untouched.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// sysconf returns -1 on failure, so both values are clamped to at least 1. This keeps -1 from
// becoming a huge unsigned page size or a negative tick rate.
LinuxPlatform::LinuxPlatform(std::filesystem::path procRoot, std::filesystem::path sysRoot,
                             std::filesystem::path rootFolder, std::filesystem::path packageListFolder)
    : procRoot_(std::move(procRoot)),
      sysRoot_(std::move(sysRoot)),
      meminfoPath_((procRoot_ / "meminfo").string()),
      statPath_((procRoot_ / "stat").string()),
      cpuinfoPath_((procRoot_ / "cpuinfo").string()),
      maxFrequencyPath_((sysRoot_ / "devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq").string()),
      pageSizeBytes_(static_cast<std::uint64_t>(std::max(::sysconf(_SC_PAGESIZE), 1L))),
      clockTicksPerSecond_(static_cast<double>(std::max(::sysconf(_SC_CLK_TCK), 1L))),
      packages_(std::move(packageListFolder), std::move(rootFolder)) {}

Result<std::string_view> LinuxPlatform::ReadSmallFile(const std::string& path, std::span<char> buffer,
                                                      std::string& overflow) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // The failure text names the path and the open error, for example "/proc/meminfo: No such file
    // or directory".
    if (file.Get() < 0) {
        return Result<std::string_view>::Failure(path + ": " + ErrnoText(errno));
    }

    // Reading on to the end rather than trusting one short read keeps this right for any file,
    // at the price of one more read that returns 0.
    auto readInto = [&](char* data, std::size_t capacity, std::size_t& used) -> int {
        // The lambda returns 0 at end of file, the errno value when a read fails, and -1 when the
        // capacity is filled. used persists between calls, so a later call resumes at that offset.
        while (used < capacity) {
            const ssize_t count = ::read(file.Get(), data + used, capacity - used);
            if (count < 0) {
                // A read interrupted by a signal is retried instead of being reported.
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            if (count == 0) {
                return 0;
            }
            used += static_cast<std::size_t>(count);
        }
        return -1;  // full, there may be more
    };

    std::size_t used = 0;
    int outcome = readInto(buffer.data(), buffer.size(), used);
    if (outcome == 0) {
        return std::string_view(buffer.data(), used);
    }
    if (outcome == -1) {
        // The bytes already in the stack buffer are copied into overflow first, so the later reads
        // append after them at the same offset.
        overflow.assign(buffer.data(), used);
        while (outcome == -1) {
            // Growth doubles, with StackBufferBytes as the floor. A full 256-byte buffer grows
            // overflow to 16384 bytes, then to 32768 and so on, until the end of the file is
            // reached.
            overflow.resize(std::max<std::size_t>(overflow.size() * 2, StackBufferBytes));
            outcome = readInto(overflow.data(), overflow.size(), used);
        }
        // Trims the doubled capacity down to the bytes actually read. On a read error, the partial
        // text stays in overflow while failure is returned.
        overflow.resize(used);
        if (outcome == 0) {
            return std::string_view(overflow);
        }
    }
    // outcome here is always an errno value, from the first pass or from the overflow pass,
    // because both the end-of-file and full cases have been handled above.
    return Result<std::string_view>::Failure(path + ": " + ErrnoText(outcome));
}

Result<MemoryStatus> LinuxPlatform::GetMemoryStatus() {
    std::array<char, StackBufferBytes> buffer;
    std::string overflow;
    const auto text = ReadSmallFile(meminfoPath_, buffer, overflow);
    if (!text) {
        return Result<MemoryStatus>::Failure(text.Error());
    }
    auto status = ParseMeminfo(text.Value());
    if (!status) {
        // A file that reads but yields no MemTotal counts as a failure and not as zero memory.
        return Result<MemoryStatus>::Failure(meminfoPath_ + ": unreadable, no MemTotal");
    }
    return *status;
}

int LinuxPlatform::ProcessorCount() {
    std::array<char, StackBufferBytes> buffer;
    std::string overflow;
    const auto text = ReadSmallFile(statPath_, buffer, overflow);
    // An unreadable stat file or a count of zero falls back to the online count from sysconf. That
    // can return -1, so the result is clamped to 1.
    int count = text ? CountProcessorsInStat(text.Value()) : 0;
    if (count <= 0) {
        count = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    }
    return std::max(count, 1);
}

Result<ProcessorTimes> LinuxPlatform::SampleProcessorTimes() {
    std::array<char, StackBufferBytes> buffer;
    std::string overflow;
    const auto text = ReadSmallFile(statPath_, buffer, overflow);
    if (!text) {
        return Result<ProcessorTimes>::Failure(text.Error());
    }
    auto times = ParseProcStat(text.Value());
    if (!times) {
        return Result<ProcessorTimes>::Failure(statPath_ + ": unreadable, no cpu lines");
    }
    return std::move(*times);
}

ProcessorDescription LinuxPlatform::ReadProcessorDescription() {
    utsname names{};
    // If uname fails, ParseCpuinfo receives an empty architecture.
    const std::string_view arch = ::uname(&names) == 0 ? names.machine : "";

    std::array<char, StackBufferBytes> buffer;
    std::string overflow;
    ProcessorDescription processor;
    // Without cpuinfo the description keeps its defaults. The second read reuses buffer and
    // overflow, which is only possible because ParseCpuinfo has already consumed the first text.
    if (const auto text = ReadSmallFile(cpuinfoPath_, buffer, overflow)) {
        processor = ParseCpuinfo(text.Value(), arch);
    }
    // The rated maximum is steadier than "cpu MHz", which follows the current clock.
    if (const auto text = ReadSmallFile(maxFrequencyPath_, buffer, overflow)) {
        if (const auto mhz = ParseCpufreqKHzAsMHz(text.Value())) {
            processor.MHz = *mhz;
        }
    }
    return processor;
}

std::string LinuxPlatform::ComputerName() {
    utsname names{};
    // An empty node name is treated like a failed uname, and the kernel's hostname file is tried
    // instead.
    if (::uname(&names) == 0 && names.nodename[0] != '\0') {
        return names.nodename;
    }
    std::array<char, 256> buffer;
    std::string overflow;
    const auto text = ReadSmallFile((procRoot_ / "sys/kernel/hostname").string(), buffer, overflow);
    return text ? std::string(TrimLineEnd(text.Value())) : std::string();
}

std::string LinuxPlatform::UserName() {
    // A USER that is set but empty counts as unset. The name of the effective user ID comes next,
    // and the result is an empty string if neither gives a name.
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        return user;
    }
    return UserNameFor(::geteuid()).value_or(std::string());
}

std::filesystem::path LinuxPlatform::ExecutablePath() {
    std::error_code error;
    auto target = std::filesystem::read_symlink(procRoot_ / "self/exe", error);
    // An unreadable link gives an empty path instead of a partial one.
    return error ? std::filesystem::path() : target;
}

std::string LinuxPlatform::ExecutableSuffix() { return {}; }

std::uint64_t LinuxPlatform::ReadWorkingSetSize(ProcessId pid) {
    // statm is one short line of page counts, cheaper to read and parse than status.
    std::array<char, 256> buffer;
    std::string overflow;
    const auto text = ReadSmallFile((procRoot_ / std::to_string(pid) / "statm").string(), buffer, overflow);
    if (!text) {
        // A process that has exited, or whose statm cannot be read, reports 0 bytes.
        return 0;
    }
    const auto pages = ParseStatm(text.Value());
    // Resident is a count of pages, so 1000 pages with a 4096-byte page size gives 4096000 bytes.
    return pages ? pages->Resident * pageSizeBytes_ : 0;
}

ProcessId LinuxPlatform::CurrentProcessId() { return static_cast<ProcessId>(::getpid()); }

AutorunTexts LinuxPlatform::AutorunWording() { return XdgLaunchers::Wording(); }

// The entry starts the program as the user who logs in, so the user needs no place in it.
Status LinuxPlatform::CreateAutorunEntry(const std::string& name, const std::filesystem::path& program,
                                         const std::string& /*user*/) {
    return XdgLaunchers(XdgFoldersOfUser()).CreateAutorunEntry(name, program);
}

Status LinuxPlatform::RemoveAutorunEntry(const std::string& name) {
    return XdgLaunchers(XdgFoldersOfUser()).RemoveAutorunEntry(name);
}

bool LinuxPlatform::AutorunTaskExists(const std::string& name, const std::filesystem::path& program) {
    return XdgLaunchers(XdgFoldersOfUser()).AutorunEntryExists(name, program);
}

bool LinuxPlatform::AutorunValueExists(const std::string& /*name*/) { return false; }

Result<ShortcutChange> LinuxPlatform::EnsureDesktopShortcut(const std::string& name,
                                                            const std::filesystem::path& target,
                                                            bool wanted) {
    return XdgLaunchers(XdgFoldersOfUser()).EnsureDesktopShortcut(name, target, wanted);
}

}  // namespace korvane
