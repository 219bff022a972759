#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/Result.h"
#include "common/SharedTexts.h"

namespace korvane {

// A process ID, the same type in every call that names a process.
using ProcessId = std::uint32_t;

// A process told apart from every later process that reuses its PID: the PID with the moment the
// process started, in the system's own unit. Two identities are the same process only when both match.
struct ProcessIdentity {
    ProcessId PID = 0;
    std::uint64_t StartTime = 0;
    bool operator==(const ProcessIdentity&) const = default;
};

// What a backend answers when the identity to terminate is no longer a running process: it ended,
// and its PID may already belong to another process, which is left alone.
inline constexpr const char* ProcessNoLongerRunningText =
    "The selected process is no longer running; nothing was killed.";

// The physical memory and commit figures of the machine, in bytes.
struct MemoryStatus {
    std::uint32_t MemoryLoad = 0;  // percent of physical memory in use, 0..100
    std::uint64_t TotalPhys = 0;
    std::uint64_t AvailPhys = 0;
    std::uint64_t TotalPageFile = 0;  // commit limit
    std::uint64_t AvailPageFile = 0;  // commit still available
};

// One processor counter instance: its idle time and the time base it was measured against,
// both in the same unit. The busy share between two samples is 1 - dIdle / dTotal.
struct ProcessorInstanceTimes {
    std::uint64_t Idle = 0;
    std::uint64_t Total = 0;
};

// Instances 0..n-1 are the logical processors, instance n the total of all of them.
struct ProcessorTimes {
    std::vector<ProcessorInstanceTimes> Instances;
};

// The processor description as the platform names it; an unknown field is empty or 0.
struct ProcessorDescription {
    std::string Name;
    std::string Vendor;
    std::string Identifier;
    std::uint32_t MHz = 0;
};

// Why an image path query gave no path. Gone: the process ended between enumeration and query,
// which is normal during a pass and never stops it.
enum class ImagePathKind { Found, Failed, Gone };

// An image path, or the system's error text when the query did not give one. The text is shared:
// a backend that keeps the paths of the processes it knows hands out the one it holds.
struct ImagePath {
    ImagePathKind Kind = ImagePathKind::Found;
    SharedText Text;
};

// One running process as one enumeration pass read it. The pass reads the working set and the
// image path together with the name, so a second query of the same process within the pass is
// served from here instead of asking the system again. The name and path are shared with the
// backend's own copies, so a pass allocates no text for a process it already knows.
struct ProcessSample {
    ProcessId PID = 0;
    SharedText ImageName;               // the executable's file name
    std::uint64_t WorkingSetBytes = 0;  // 0 when unreadable
    ImagePath Path;
    std::uint64_t StartTime = 0;  // tells a reused PID apart, as in ProcessIdentity; 0 when unreadable
    double CpuSeconds = 0;        // user plus system time the process has used; 0 when unreadable
};

// What the process list shows of a process beyond the snapshot's own figures. It is read only for
// the passes that need it, since every field costs another read per process.
struct ProcessDetails {
    bool Read = false;            // false when the process ended before they could be read
    std::uint64_t StartTime = 0;  // tells a reused PID apart, as in ProcessIdentity
    std::uint64_t CpuTime = 0;    // user plus system time, in the unit of MachineCpuTime
    std::string User;             // the login name of the real user, or its number when it has none
    // As the system keeps it: on Linux each argument ended by a NUL; on Windows the one text the
    // program was started with, ended by a NUL. Empty when the system does not tell it.
    std::string CommandLine;
};

// An enumeration with the details of each process, Details[i] belonging to Processes[i], and
// the time every processor of the machine has counted together, in the unit of CpuTime.
struct DetailedProcesses {
    std::vector<ProcessSample> Processes;
    std::vector<ProcessDetails> Details;
    std::optional<std::uint64_t> MachineCpuTime;  // empty when it could not be read
};

// The two processes that stand for the system itself: they are never scanned or terminated, and
// their descriptions are bracketed and hold no path. Whether they count as known without a scan
// is the system's rule: Windows counts its idle and system processes (PIDs 0 and 4) so, Linux has
// no process that a scanner vouches for by default.
struct SystemProcesses {
    ProcessId IdlePID = 0;
    std::string IdleDescription;
    ProcessId SystemPID = 4;
    std::string SystemDescription;
    bool CountedAsKnown = true;
};

// One TCP endpoint of a process, IPv4 or IPv6. Addresses are texts: dotted IPv4 (an IPv4-mapped
// IPv6 address too) or the standard short IPv6 text; a port is a number, 0 when there is none.
struct TcpEndpoint {
    std::uint32_t State = 0;  // 1 closed, 2 listen ... 12 delete TCB; anything else is unknown
    std::string LocalAddress;
    std::uint16_t LocalPort = 0;
    std::string RemoteAddress;
    std::uint16_t RemotePort = 0;
    ProcessId OwningPID = 0;
};

// One UDP endpoint of a process, its addresses written as a TCP endpoint's are.
struct UdpEndpoint {
    std::string LocalAddress;
    std::uint16_t LocalPort = 0;
    ProcessId OwningPID = 0;
};

// The endpoints of the processes asked for, each table in the system's order.
struct EndpointTables {
    std::vector<TcpEndpoint> Tcp;
    std::vector<UdpEndpoint> Udp;
};

// What kind of file a path names; a link is described, not followed.
enum class FileKind {
    Regular,
    Folder,
    SymbolicLink,
    CharacterDevice,
    BlockDevice,
    NamedPipe,
    Socket,
    Unknown
};

// One file as the system describes it.
struct FileInfo {
    FileKind Kind = FileKind::Unknown;
    std::optional<std::string> LinkTarget;  // a link's target as written, when it could be read
    std::uint64_t SizeBytes = 0;
    std::string Owner;  // the user's name, or the number when the user has none
    std::string Group;
    std::uint32_t Mode = 0;           // permission bits with set-user-ID, set-group-ID and sticky (07777)
    std::int64_t ModifiedUnixMs = 0;  // milliseconds since 1970 UTC
    std::int64_t AccessedUnixMs = 0;
    std::vector<std::string> Packages;  // the installed packages that list the file, sorted
};

// How this system starts a program at login and keeps a launcher on the desktop, in its own words:
// the hints and the messages of the two options, which would be false if another system's were used.
struct AutorunTexts {
    std::string EntryHint;         // the main window's autorun hint: the login entry exists
    std::string ValueHint;         // the second kind of login entry exists, where the system has one
    std::string NoEntryHint;       // the option is on but no entry was found
    std::string RunAtStartupHint;  // the settings window's hint of the option
    std::string LinkHint;          // the settings window's hint of the desktop launcher
    std::string LinkCreated;       // the option's click has just made the launcher
    std::string CreateFailed;      // the option was put back: no entry could be made
    std::string RemoveFailed;      // the option was put back: the entry could not be removed
};

// What keeping the desktop launcher in line with the option did.
enum class ShortcutChange { Unchanged, Created, Removed };

// One antivirus product the platform can recognise, with its command-line scanner.
// How a scanner's log reports the file it scanned: clean when a line is the file's path followed by
// CleanSuffix and no line reports a finding or an error (a line ending with one of ProblemEndings
// or starting with one of ProblemStarts). A product without a CleanSuffix gives no verdict that
// can be read, so nothing it scans is marked as checked.
struct ScanVerdictRule {
    std::string CleanSuffix;
    std::vector<std::string> ProblemEndings;
    std::vector<std::string> ProblemStarts;
};

struct AntivirusProduct {
    std::string Name;      // short name: log file names, the picture and the antivir.ini key prefix
    std::string FullName;  // the name shown
    std::string Folder;    // the scanner's folder with its trailing separator, as written here
    std::string Program;   // the scanner's file name in Folder
    std::string FileScanParams;
    std::string MemScanParams;
    // A running process with exactly this image path shows the product; when empty, any process
    // whose image lies in Folder does.
    std::string ProcessImage;
    // The scanner reads "--" as the end of its options, so a path after it is never an option.
    bool EndOfOptions = false;
    ScanVerdictRule Verdict;
};

// The antivirus products of this system, in the order they are tried, and what their memory
// scan covers here.
struct AntivirusSupport {
    std::vector<AntivirusProduct> Products;
    // Paths are compared with ASCII letter case ignored.
    bool PathsIgnoreCase = false;
    // What the scan window names as the items of a memory scan.
    std::string MemoryScanItems;
    // The memory scan is a scan of the running executables, whose list file's path is appended
    // to the memory-scan parameters.
    bool MemoryScanListsExecutables = false;
};

// A program started by StartProgram.
class StartedProgram {
public:
    virtual ~StartedProgram() = default;
    virtual bool HasEnded() = 0;
    // Once it has ended by exiting, the status it exited with; empty while it runs, and for a
    // program that never started or was ended by a signal.
    virtual std::optional<int> ExitStatus() = 0;
};

// The twelve texts of an executable's version information, in their fixed order.
struct VersionTexts {
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;
    std::string InternalName;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string OriginalFileName;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
    std::string PrivateBuild;
    std::string SpecialBuild;
    bool operator==(const VersionTexts&) const = default;
};

// A program the system announced as started, read the moment it was announced, so one that ended
// soon after is still known. A figure that could not be read is empty, never a made-up 0.
struct StartedProcess {
    ProcessId PID = 0;
    std::string ImageName;
    ImagePath Path;                                // Gone when it ended before it could be read
    std::optional<std::uint64_t> WorkingSetBytes;  // none when unreadable
    std::uint64_t SeenMonotonicNs = 0;             // when it was read, on MonotonicNanoseconds' clock
};

// What the announcements gave since they were last taken.
struct StartedProcesses {
    std::vector<StartedProcess> Processes;
    // Announcements lost because they came faster than they could be kept; 0 when none.
    std::uint64_t Dropped = 0;
};

// The system's announcements of started programs, listened to on a thread of the backend's own.
// Executables already known are left out at once, and one executable started many times between
// two takes is kept once, so a burst of starts costs one look-up each. Safe to call from any thread.
class ProcessEventSource {
public:
    virtual ~ProcessEventSource() = default;
    // Whether announcements arrive; when not, why (the reason is the system's, or the backend's
    // own words when it has none).
    virtual bool Available() const = 0;
    virtual std::string UnavailableReason() const = 0;
    // The executables whose starts need not be told any more, and forgetting them all (after the
    // list of known executables was emptied).
    virtual void MarkKnown(const std::vector<std::string>& paths) = 0;
    virtual void ForgetKnown() = 0;
    virtual StartedProcesses TakeStartedProcesses() = 0;
};

// Every operation the logic needs from the operating system. Results are plain structs.
// A backend lives in its own folder (linux/, fake/); the logic never sees an OS type.
class Platform {
public:
    virtual ~Platform() = default;

    virtual Result<MemoryStatus> GetMemoryStatus() = 0;

    // Number of logical processors, asked afresh each time.
    virtual int ProcessorCount() = 0;
    virtual Result<ProcessorTimes> SampleProcessorTimes() = 0;
    virtual ProcessorDescription ReadProcessorDescription() = 0;

    virtual std::string ComputerName() = 0;
    virtual std::string UserName() = 0;
    // The name the system's resolver gives for an IPv4 or IPv6 address text; nothing when it has
    // none or the text is no address. It may wait on the network for as long as the resolver
    // does, so windows ask it off their own thread; it is safe to call from any thread.
    virtual std::optional<std::string> HostNameOf(const std::string& address) = 0;

    // The running executable, and the suffix executables carry here ("" on Linux).
    virtual std::filesystem::path ExecutablePath() = 0;
    virtual std::string ExecutableSuffix() = 0;

    // The file itself, without following a link; the system's error text when it cannot be
    // examined. OwningPackages answers from an index of the package database built once.
    virtual Result<FileInfo> ReadFileInfo(const std::filesystem::path& path) = 0;
    virtual std::vector<std::string> OwningPackages(const std::filesystem::path& path) = 0;
    // The version information of an executable; a failure with the platform's sentence when the
    // file has none.
    virtual Result<VersionTexts> ReadVersionInfo(const std::filesystem::path& path) = 0;
    // The first icon of an executable as a picture file: PNG, or a format such as SVG or XPM that
    // the windows read; a failure when it has none.
    virtual Result<std::string> ExtractFirstIcon(const std::filesystem::path& path) = 0;

    // Physical memory the process holds now, in bytes; 0 when the process is gone or unreadable.
    virtual std::uint64_t ReadWorkingSetSize(ProcessId pid) = 0;
    virtual ProcessId CurrentProcessId() = 0;

    // Every running process in the system's order, with its working set and image path; empty
    // when the process table cannot be read.
    virtual std::vector<ProcessSample> EnumerateProcesses() = 0;
    // The same enumeration with each process's details and the machine's CPU time.
    virtual DetailedProcesses EnumerateProcessesWithDetails() = 0;
    virtual ImagePath QueryProcessImagePath(ProcessId pid) = 0;
    // Starts listening to the system's announcements of started programs. Never null: a system
    // or a user without them gets a source that says they are not available.
    virtual std::unique_ptr<ProcessEventSource> ListenToProcessEvents() = 0;
    // What the user can do on this system when the image path of some listed process could not be
    // read; empty when nothing would help (the program already runs with every right it can have).
    virtual std::string ImagePathWarningText() = 0;
    virtual SystemProcesses SystemProcessIds() = 0;
    virtual Result<std::uint64_t> GetFileSize64(const std::filesystem::path& path) = 0;
    // The identity of the running process pid; a failure when there is none.
    virtual Result<ProcessIdentity> IdentifyProcess(ProcessId pid) = 0;
    // The TCP and UDP endpoints that the processes pids hold, IPv4 and IPv6. One call reads each
    // table once and looks only at the open files of pids, so a pass asks once for all the
    // processes it serves. A failure when the tables cannot be read (with no pids the call only
    // tells that); a process that ended meanwhile simply has no endpoints. A socket that several of
    // pids hold is listed for each of them.
    virtual Result<EndpointTables> ReadEndpoints(std::span<const ProcessId> pids) = 0;
    // Ends the process at once, as unconditionally as the system allows, but only while it is still
    // the process identified: otherwise fails with ProcessNoLongerRunningText. Other errors carry
    // the system's text.
    virtual Status TerminateProcess(const ProcessIdentity& process) = 0;

    // Starting at login, under an entry name, and the launcher on the desktop. No outside program
    // is started for them.
    virtual AutorunTexts AutorunWording() = 0;
    virtual Status CreateAutorunEntry(const std::string& name, const std::filesystem::path& program,
                                      const std::string& user) = 0;
    // Success also when there was no entry to remove.
    virtual Status RemoveAutorunEntry(const std::string& name) = 0;
    // The entry is there, enabled, and starts this program.
    virtual bool AutorunTaskExists(const std::string& name, const std::filesystem::path& program) = 0;
    // The second kind of entry, where the system has one.
    virtual bool AutorunValueExists(const std::string& name) = 0;
    // Creates the launcher of target when wanted and missing (an existing one is never rewritten),
    // removes it when not wanted.
    virtual Result<ShortcutChange> EnsureDesktopShortcut(const std::string& name,
                                                         const std::filesystem::path& target,
                                                         bool wanted) = 0;

    virtual AntivirusSupport SupportedAntivirus() = 0;
    // Starts arguments[0] with the other arguments, each handed over as it is, never through a
    // shell, its output and errors written to outputFile (created or emptied), detached: it goes
    // on when the caller forgets it or ends. Fails only when outputFile cannot be created; a
    // program that cannot start writes the reason into outputFile and has ended at once.
    virtual Result<std::unique_ptr<StartedProgram>> StartProgram(const std::vector<std::string>& arguments,
                                                                 const std::filesystem::path& outputFile) = 0;
};

}  // namespace korvane
