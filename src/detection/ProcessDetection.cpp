/*
 * Runs the detection over each snapshot of processes. PrepareDetectionPass reads, in one call, the
 * endpoint tables of the processes the passes will serve. RunDetectionPass then updates a known
 * record or adds a new one, taking its endpoints from those shared tables. A full cache is
 * archived to tmp and cleared. ArchiveStartedProcesses adds programs announced between snapshots.
 * SnapshotDone resets the per-snapshot state (pass time, shown status, tables, served PIDs) and
 * writes the cache and log through SaveIfDue.
 */
#include "detection/ProcessDetection.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

#include "common/AsciiCase.h"
#include "common/TextFile.h"
#include "detection/EndpointLists.h"
#include "platform/SystemTime.h"
#include "processes/ExecutableInfo.h"
#include "ui/SoundEffects.h"

namespace korvane {

namespace {

// DateTime counts days, so one minute is 60 / 86400, about 0.000694.
constexpr DateTime SaveInterval = 60.0 / 86400.0;  // one minute in days

// The first count characters of UTF-8 text; whole when it has no more.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        // Continuation bytes (10xxxxxx) are skipped, so the loop stops on the lead byte of
        // character count + 1. "héllo" with count 2 stops at byte 3 and gives "hé".
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (seen++ == count) break;
    }
    return text.substr(0, at);
}

std::string Shortened(std::string_view text, std::size_t keep) {
    const std::string_view head = FirstCharacters(text, keep);
    // Text of keep characters or fewer comes back whole; a cut head loses the blanks at its ends
    // before "..." is added.
    if (head.size() == text.size()) return std::string(text);
    return std::string(TrimBlanks(head)) + "...";
}

}  // namespace

bool NamesItsImage(std::string_view name, std::string_view path) {
    // The last part as this system's paths split: after a slash, and on Windows after a backslash or a drive.
    constexpr std::string_view separators =
        std::filesystem::path::preferred_separator == '/' ? std::string_view("/") : std::string_view("\\/:");
    // On Windows find_last_of takes the last of '\', '/' or ':', so "C:a.exe" gives "a.exe"; a
    // path with no separator is compared whole.
    const auto last = separators.size() == 1 ? path.rfind(separators[0]) : path.find_last_of(separators);
    return EqualsIgnoreAsciiCase(last == std::string_view::npos ? path : path.substr(last + 1), name);
}

RecentlyDetectedTexts RecentlyDetectedTextsOf(int count, const TDetectedProcData& record) {
    const std::string_view name = TrimBlanks(record.Name);
    const std::string_view head = FirstCharacters(name, 25);
    // Unlike Shortened, the cut head keeps its blanks before "...".
    return {
        head.size() == name.size() ? std::string(name) : std::string(head) + "...",
        "Recently detected process: [" + std::to_string(count) + "] " + std::string(TrimBlanks(record.Path))};
}

std::string NetActivityText(const std::string& name) { return "NET activity " + Shortened(name, 15); }

ProcessDetection::ProcessDetection(DetectedCache& cache, DetectedEventLog& log, Platform& platform,
                                   Clock& clock, std::filesystem::path programFolder, DetectionHost& host)
    : cache_(cache),
      log_(log),
      platform_(platform),
      clock_(clock),
      programFolder_(std::move(programFolder)),
      host_(host),
      tcpAvailable_(platform.ReadEndpoints({}).Ok()) {}

std::optional<std::string> ProcessDetection::LoadDetectedCache() {
    auto message = cache_.LoadDetectedCache(programFolder_);
    ShowRecentlyDetected(cache_.DetectedCount());
    return message;
}

Status ProcessDetection::SaveDetectedCache() {
    const Status saved = cache_.SaveDetectedCache(programFolder_);
    // The revision only advances on success, so a failed save leaves it behind and SaveIfDue tries
    // again.
    if (saved) savedCacheRevision_ = cache_.Revision();
    return saved;
}

std::optional<std::string> ProcessDetection::SaveIfDue() {
    const DateTime now = clock_.Now();
    // Unchanged since the last good writes: no write, and lastSave_ stays as it was.
    if (cache_.Revision() == savedCacheRevision_ && log_.Revision() == savedLogRevision_) return std::nullopt;
    // Saved at t: at t + 30 s it waits, at t + 60 s it writes. lastSave_ is set before writing, so
    // a failing write also waits a minute.
    if (lastSave_ && now < *lastSave_ + SaveInterval) return std::nullopt;
    lastSave_ = now;
    // A failed write leaves the old files whole; the next snapshot after a minute tries again.
    const Status cacheSaved = SaveDetectedCache();
    const Status logSaved = log_.SaveEventLog(programFolder_);
    if (logSaved) savedLogRevision_ = log_.Revision();
    if (cacheSaved && logSaved) {
        saveFailing_ = false;
        return std::nullopt;
    }
    // While the disk stays full every minute fails the same way: the user hears of it once.
    if (saveFailing_) return std::nullopt;
    saveFailing_ = true;
    // When both writes fail, the cache's error is the one reported.
    return "Could not save the process detection data: " + (cacheSaved ? logSaved.Error : cacheSaved.Error);
}

std::optional<std::string> ProcessDetection::SnapshotDone() {
    passTime_.reset();
    shownStatus_.reset();
    tcpRefreshRequested_ = false;
    endpoints_ = {};
    // With served_ empty, a StoreEndpoints outside a snapshot reads its own tables.
    served_.clear();
    return SaveIfDue();
}

void ProcessDetection::RequestTcpRefresh() {
    cache_.ClearNetworkInfo();
    tcpRefreshRequested_ = true;
}

void ProcessDetection::ShowStatus(const char* text) {
    // Outside a pass (no passTime_) every status is told, even a repeated one.
    if (passTime_ && shownStatus_ == text) return;
    shownStatus_ = text;
    host_.ShowDetectionStatus(std::string(text));
}

void ProcessDetection::PrepareDetectionPass(const std::vector<ProcessSample>& processes) {
    passTime_ = clock_.Now();
    shownStatus_.reset();
    endpoints_ = {};
    served_.clear();
    // Without TCP, endpoints_ and served_ stay empty.
    if (!tcpAvailable_) return;
    std::vector<ProcessId> every;
    // The instances of one executable share a record, so only the distinct new ones can fill the
    // cache: thousands of instances of one new program would otherwise serve every process.
    std::unordered_set<std::string> unknown;
    for (const ProcessSample& process : processes) {
        // The same test as the pass's own: only a process whose path names its image is served.
        if (process.Path.Kind == ImagePathKind::Gone) continue;
        const std::string& name = StringOf(process.ImageName);
        const std::string& path = StringOf(process.Path.Text);
        if (name.empty() || !NamesItsImage(name, path)) continue;
        every.push_back(process.PID);
        if (cache_.FindDetected(name, path)) {
            // A known process is only served when a refresh was requested.
            if (tcpRefreshRequested_) served_.push_back(process.PID);
        } else {
            served_.push_back(process.PID);
            DetectedCache::KeyRoom room;
            // Keys, not processes, are counted, so many instances of one new program count once.
            unknown.emplace(DetectedCache::Key(name, path, room));
        }
    }
    // With N slots, N - 2 records and 3 new keys, the sum N + 1 is over N: the cache may clear
    // mid-snapshot, and every process found after that is new, so each eligible one is served.
    if (cache_.DetectedCount() + static_cast<int>(unknown.size()) > DetectedCacheSlots)
        served_ = std::move(every);
    // Sorted for the binary_search in StoreEndpoints.
    std::sort(served_.begin(), served_.end());
    if (served_.empty()) return;
    Result<EndpointTables> tables = platform_.ReadEndpoints(served_);
    if (!tables) {
        // Nothing in this file turns TCP collection back on after a failed read.
        tcpAvailable_ = false;
        served_.clear();
        return;
    }
    endpoints_ = std::move(tables.Value());
}

bool ProcessDetection::StoreEndpoints(ProcessId pid, int slot, bool append) {
    // A process the snapshot did not announce is read on its own, leaving the snapshot's tables.
    EndpointTables own;
    const bool announced = std::binary_search(served_.begin(), served_.end(), pid);
    if (!announced) {
        const ProcessId one[] = {pid};
        Result<EndpointTables> tables = platform_.ReadEndpoints(one);
        if (!tables) {
            tcpAvailable_ = false;
            return false;
        }
        own = std::move(tables.Value());
    }
    const EndpointTables& source = announced ? endpoints_ : own;
    const TcpEndpointLists tcp = CollectTcpEndpoints(source, pid);
    const UdpEndpointLists udp = CollectUdpEndpoints(source, pid);
    // list is a member pointer, so one lambda writes any of the six lists of the record.
    const auto store = [&](std::string TDetectedProcData::*list, const std::string& text) {
        if (append)
            cache_.AppendNetworkList(slot, list, text);
        else
            cache_.SetNetworkList(slot, list, text);
    };
    // When appending, an empty protocol leaves its lists as they were; when replacing, even empty
    // lists are written over the old ones.
    if (!append || !tcp.Empty()) {
        store(&TDetectedProcData::TcpLocalPorts, tcp.LocalPorts);
        store(&TDetectedProcData::TcpRemotePorts, tcp.RemotePorts);
        store(&TDetectedProcData::TcpLocalIPs, tcp.LocalAddresses);
        store(&TDetectedProcData::TcpRemoteIPs, tcp.RemoteAddresses);
    }
    if (!append || !udp.Empty()) {
        store(&TDetectedProcData::UdpPorts, udp.Ports);
        store(&TDetectedProcData::UdpIPs, udp.Addresses);
    }
    return !tcp.Empty() || !udp.Empty();
}

void ProcessDetection::RefreshEndpoints(ProcessId pid, int slot, const std::string& name) {
    ShowStatus("TCP info updating ...");
    if (StoreEndpoints(pid, slot, true)) {
        log_.Append(LogLine("*NETWORK ACTIVITY: ", name));
        host_.ShowNetActivity(NetActivityText(cache_.Record(slot).Name));
    }
    // The log is told it grew even when no network line was added.
    host_.EventLogGrew(true);
    ShowStatus("TCP info updated");
}

std::string ProcessDetection::LogLine(const char* event, const std::string& name) {
    return DetectedEventLog::EventLine(clock_.Now(), event + name);
}

void ProcessDetection::ShowRecentlyDetected(int count) {
    if (count > 0) {
        const RecentlyDetectedTexts texts = RecentlyDetectedTextsOf(count, cache_.Record(count - 1));
        host_.ShowRecentlyDetected(texts.Label, texts.Hint);
    }
    host_.PlaySound(wave::ProcessFind);
}

void ProcessDetection::RunDetectionPass(ProcessId pid, const std::string& name, const std::string& path,
                                        std::uint64_t workingSetKB) {
    // An error text in place of a path never names the image, so it never reaches the cache.
    if (!NamesItsImage(name, path)) return;
    host_.DetailsOutdated();
    // Clamped so a working set over the int32 maximum is stored as that maximum.
    const auto workingSet = static_cast<std::int32_t>(
        std::min<std::uint64_t>(workingSetKB, std::numeric_limits<std::int32_t>::max()));

    if (const std::optional<int> slot = cache_.FindDetected(name, path)) {
        // Within a pass each known process gets the snapshot's one time; outside it, the clock's.
        cache_.UpdateDetected(*slot, passTime_ ? *passTime_ : clock_.Now(), workingSet);
        if (tcpAvailable_ && tcpRefreshRequested_) RefreshEndpoints(pid, *slot, name);
        ShowStatus("Query done");
        return;
    }

    ShowStatus("TCP info query ...");
    if (cache_.DetectedCount() < DetectedCacheSlots) {
        AddProcess(pid, name, path, workingSet, clock_.Now());
        return;
    }
    // The process that finds the cache full is not added in this pass; later passes of the
    // snapshot see the cleared cache and add theirs.
    ClearFullCache();
}

void ProcessDetection::ArchiveStartedProcesses(const std::vector<StartedProcess>& started) {
    const DateTime now = clock_.Now();
    const std::uint64_t nowNs = MonotonicNanoseconds();
    for (const StartedProcess& process : started) {
        if (process.Path.Kind != ImagePathKind::Found) continue;
        const std::string name(TrimBlanks(process.ImageName));
        const std::string path(TrimBlanks(TextOf(process.Path.Text)));
        if (name.empty() || !NamesItsImage(name, path) || cache_.FindDetected(name, path)) continue;
        host_.DetailsOutdated();
        // A program that may have ended already has no later pass to be added by: it goes into
        // the cleared cache at once.
        if (cache_.DetectedCount() >= DetectedCacheSlots) ClearFullCache();
        // Guarded so a sample from after nowNs counts as age 0. Seen 2 s ago: 2e9 ns subtracts 2 /
        // 86400 of a day.
        const std::uint64_t ageNs = nowNs > process.SeenMonotonicNs ? nowNs - process.SeenMonotonicNs : 0;
        const DateTime seenAt = now - static_cast<double>(ageNs) / 1e9 / 86400.0;
        // Bytes become KB; a figure that could not be read counts as 0.
        const auto workingSetKB = static_cast<std::int32_t>(std::min<std::uint64_t>(
            process.WorkingSetBytes.value_or(0) / 1024, std::numeric_limits<std::int32_t>::max()));
        AddProcess(process.PID, name, path, workingSetKB, seenAt);
    }
}

void ProcessDetection::ClearFullCache() {
    const Result<std::string> archive = ArchiveFullCache();
    cache_.ClearDetectedCache();
    ShowStatus("Cache auto cleared");
    for (const std::string& line :
         DetectedEventLog::NoticeLines(" PROCESS DETECTION DATA HAS BEEN AUTO CLEARED"))
        log_.Append(line);
    log_.Append(archive ? LogLine("CLEARED RECORDS ARCHIVED: ", archive.Value())
                        : LogLine("CLEARED RECORDS COULD NOT BE ARCHIVED: ", archive.Error()));
    host_.EventLogGrew(true);
}

Result<std::string> ProcessDetection::ArchiveFullCache() {
    const std::string stamp = FormatDateTime("yyyymmdd-hhnnss", clock_.Now());
    std::string name = "Detected-" + stamp + ".dat";
    // Two clears within a second keep both archives.
    for (int again = 2; FileExists(programFolder_ / "tmp" / name); ++again)
        name = "Detected-" + stamp + "-" + std::to_string(again) + ".dat";
    if (const Status written = cache_.WriteRecords(programFolder_ / "tmp" / name); !written)
        return Result<std::string>::Failure(written.Error);
    return "tmp/" + name;
}

void ProcessDetection::AddProcess(ProcessId pid, const std::string& name, const std::string& path,
                                  std::int32_t workingSetKB, DateTime seenAt) {
    // The count the cache will have once this record is added.
    newProcessSignal_ = cache_.DetectedCount() + 1;
    log_.Append(LogLine("NEW PROCESS FOUND: ", name));

    TDetectedProcData record;
    record.Name = name;
    record.Path = path;
    record.FirstDetected = record.LastDetected = seenAt;
    record.DetectedSize = static_cast<std::int64_t>(std::min<std::uint64_t>(
        GetFileSizeNative(platform_, path), std::numeric_limits<std::int64_t>::max()));
    record.MemMaxKB = record.MemMinKB = workingSetKB;
    if (ArchiveFileVersion(platform_, clock_, path, record.VersionInfo))
        log_.Append(LogLine("EXE INFO ARCHIVED: ", name));
    // Both callers make room first, which the unchecked dereference relies on.
    const int slot = *cache_.AddDetected(std::move(record));

    // Taken before StoreEndpoints, which may turn tcpAvailable_ off on a failed read.
    const bool collecting = tcpAvailable_;
    if (collecting && StoreEndpoints(pid, slot, false)) {
        log_.Append(LogLine("*NETWORK ACTIVITY: ", name));
        host_.ShowNetActivity(NetActivityText(cache_.Record(slot).Name));
    }
    // Only a pass that also collected endpoints moves the log's selection to its end.
    host_.EventLogGrew(collecting);
    ShowRecentlyDetected(cache_.DetectedCount());
    ShowStatus("TCP info query done");
    host_.NewProgramFound(name);
}

}  // namespace korvane
