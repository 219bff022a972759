/*
 * Turns the detected-process cache into the texts of the list window and of its CSV export, and
 * serves the list's sorting and the event log's search. RebuildDetectedList reads each record in
 * use once into a DetectedRow of fifteen cell texts. CompareDetectedRows and MakeDetectedDetails
 * then work from those cells; the latter goes back to the record and the file on disk only for
 * sizes and version data. ExportDetectedList reads the cache directly and writes the day's CSV in
 * one step, while ViewWidths and DetectedColumns hold the column layout the window applies.
 */
#include "detection/DetectedList.h"

#include <algorithm>
#include <charconv>

#include "common/AsciiCase.h"
#include "common/CsvText.h"
#include "common/TextFile.h"
#include "common/TimeStampText.h"
#include "processes/ExecutableInfo.h"

namespace korvane {

namespace {

// A text that is empty or does not start with digits leaves value at 0, so such a cell sorts and
// computes as zero; reading stops at the first non-digit, so "12 KB" gives 12.
long long NumberOf(std::string_view text) {
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int Sign(long long difference) { return difference > 0 ? 1 : (difference < 0 ? -1 : 0); }

}  // namespace

const std::array<DetectedColumn, DetectedListColumns> DetectedColumns{{
    {"ROW", ColumnAlignment::Left, -1},
    {"IMAGE NAME", ColumnAlignment::Left, 250},
    {"FULL IMAGE PATH", ColumnAlignment::Left, 300},
    {"FIRST DETECTED", ColumnAlignment::Centre, 140},
    {"LAST DETECTED", ColumnAlignment::Centre, 140},
    {"RECENTLY ACT.", ColumnAlignment::Centre, 110},
    {"ACT. INDEX", ColumnAlignment::Centre, 90},
    {"MEM MIN (KB)", ColumnAlignment::Right, 100},
    {"MEM MAX (KB)", ColumnAlignment::Right, 100},
    {"TCP LOCAL IPs", ColumnAlignment::Left, 200},
    {"TCP LOCAL PORTS", ColumnAlignment::Left, 140},
    {"TCP REMOTE IPs", ColumnAlignment::Left, 200},
    {"TCP REMOTE PORTS", ColumnAlignment::Left, 140},
    {"UDP IPs", ColumnAlignment::Left, 200},
    {"UDP ports", ColumnAlignment::Left, 140},
}};

// A view sets only columns 2, 3 and 6 to 14; ROW, IMAGE NAME, LAST DETECTED and RECENTLY ACT. keep
// current's width. For Compact, the path gets 500 and activity gets 90, while FIRST DETECTED, both
// memory columns and all six network columns get 0 and are hidden.
std::array<int, DetectedListColumns> ViewWidths(DetectedView view,
                                                const std::array<int, DetectedListColumns>& current) {
    struct Widths {
        int path, first, activity, memMin, memMax, network;
    };
    Widths w{};
    switch (view) {
        case DetectedView::Full:
            w = {500, 140, 90, 100, 100, 140};
            break;
        case DetectedView::Compact:
            w = {500, 0, 90, 0, 0, 0};
            break;
        case DetectedView::Memory:
            w = {0, 0, 90, 100, 100, 0};
            break;
        case DetectedView::Network:
            w = {0, 0, 0, 0, 0, 140};
            break;
    }
    std::array<int, DetectedListColumns> widths = current;
    widths[2] = w.path;
    widths[3] = w.first;
    widths[6] = w.activity;
    widths[7] = w.memMin;
    widths[8] = w.memMax;
    // The six network lists, columns 9 to 14, always share one width.
    for (int column = 9; column < DetectedListColumns; ++column)
        widths[static_cast<std::size_t>(column)] = w.network;
    return widths;
}

DetectedListFill RebuildDetectedList(DetectedCache& cache, DateTime now, std::int32_t& maxActivityIndex) {
    DetectedListFill fill;
    fill.Rows.reserve(static_cast<std::size_t>(cache.DetectedCount()));
    // Slots at or past DetectedCacheSlots are never read, even when DetectedCount reports more.
    for (int slot = 0; slot < std::min(cache.DetectedCount(), DetectedCacheSlots); ++slot) {
        // The cache is non-const because the activity rule is applied here, at now, on every
        // rebuild; its result alone decides the YES of RECENTLY ACT. and the ActiveCount.
        const bool active = cache.ApplyActivityRule(slot, now);
        const TDetectedProcData& r = cache.Record(slot);
        if (active) ++fill.ActiveCount;
        // maxActivityIndex is never lowered here, so a caller that keeps it across rebuilds gets
        // the largest index met since it last cleared it.
        maxActivityIndex = std::max(maxActivityIndex, r.ActivityIndex);
        DetectedRow& row = fill.Rows.emplace_back();
        row.Slot = slot;
        // The cell order must match DetectedColumns; ROW is the slot plus one, so slot 0 shows as
        // "1".
        row.Cells = {std::to_string(slot + 1),
                     r.Name,
                     r.Path,
                     TimeStampText(r.FirstDetected),
                     TimeStampText(r.LastDetected),
                     active ? "YES" : "",
                     std::to_string(r.ActivityIndex),
                     std::to_string(r.MemMinKB),
                     std::to_string(r.MemMaxKB),
                     r.TcpLocalIPs,
                     r.TcpLocalPorts,
                     r.TcpRemoteIPs,
                     r.TcpRemotePorts,
                     r.UdpIPs,
                     r.UdpPorts};
    }
    fill.TimeStamp = TimeStampText(now);
    return fill;
}

int CompareDetectedRows(const DetectedRow& a, const DetectedRow& b, int column, int tag) {
    const auto& left = a.Cells[static_cast<std::size_t>(column)];
    const auto& right = b.Cells[static_cast<std::size_t>(column)];
    int result = 0;
    // ROW, ACT. INDEX and both memory columns compare as numbers, so "9" sorts before "12"; every
    // other column compares its lower-cased text.
    if (column == 0 || column == 6 || column == 7 || column == 8) {
        result = Sign(NumberOf(left) - NumberOf(right));
    } else {
        const int order = AsciiLower(left).compare(AsciiLower(right));
        result = order > 0 ? 1 : (order < 0 ? -1 : 0);
    }
    // Multiplying by -tag sets the direction: ROW "5" against "12" gives -1, which stays -1 for
    // tag -1 (ascending) and becomes 1 for tag 1 (descending), putting "12" first.
    return result * -tag;
}

std::string DetectedCaption(std::size_t rows) {
    return "Korvane - Detected Process List History [" + std::to_string(rows) + "] records";
}

std::string DetectedTotalHint() {
    return "Detected process count. Max cache size: " + std::to_string(DetectedCacheSlots);
}

// Each unit is derived from the KB count by powers of 1024: 2048 KB gives 0.00195 GB shown as
// "0.00", then 2.00 MB, 2,048 KB and 2,097,152 bytes.
std::string MemoryAmountText(std::int64_t kb, const NumberSeparators& separators) {
    const double v = static_cast<double>(kb);
    return FormatFloat(",0.00", v / 1024 / 1024, separators) + " GB | " +
           FormatFloat(",0.00", v / 1024, separators) + " MB | " + FormatFloat(",0", v, separators) +
           " KB (" + FormatFloat(",0", v * 1024, separators) + " bytes)";
}

// The same scheme one unit lower: 1536 bytes gives 0.00 MB, 1.50 KB and 1,536 bytes.
std::string FileSizeText(std::int64_t bytes, const NumberSeparators& separators) {
    const double s = static_cast<double>(bytes);
    return FormatFloat(",0.00", s / 1024 / 1024, separators) + " MB | " +
           FormatFloat(",0.00", s / 1024, separators) + " KB (" + FormatFloat(",0", s, separators) +
           " bytes)";
}

DetectedDetails MakeDetectedDetails(const DetectedRow& row, const TDetectedProcData& record,
                                    std::int32_t maxActivityIndex, Platform& platform,
                                    const NumberSeparators& separators) {
    DetectedDetails d;
    const auto& c = row.Cells;
    d.Name = c[1];
    d.Path = c[2];
    d.FirstDetected = c[3];
    d.LastDetected = c[4];
    d.RecentlyActive = c[5];
    // An empty activity cell shows 0% and leaves ActivityPosition at 0.
    if (c[6].empty()) {
        d.ActivityPercent = "0%";
    } else {
        const long long index = NumberOf(c[6]);
        d.ActivityPosition = static_cast<int>(index);
        // A maximum of 0 is taken as 1 so the division stays defined; an index of 45 against a
        // maximum of 180 gives 25.00%.
        const double maximum = std::max<double>(maxActivityIndex, 1);
        d.ActivityPercent = FormatFloat("0.00", static_cast<double>(index) / maximum * 100, separators) + "%";
    }
    d.MemMin = MemoryAmountText(NumberOf(c[7]), separators);
    d.MemMax = MemoryAmountText(NumberOf(c[8]), separators);
    // Cells 9 to 14 fill the six network texts in column order.
    std::copy(c.begin() + 9, c.end(), d.Network.begin());

    const std::string& path = d.Path;
    const auto current = static_cast<std::int64_t>(GetFileSizeNative(platform, path));
    d.DetectedSize = FileSizeText(record.DetectedSize, separators);
    d.CurrentSize = FileSizeText(current, separators);
    // A current size of zero or less never counts as a change, so that case leaves the field
    // blank.
    d.SizeChanged = (current == record.DetectedSize || current <= 0) ? "" : "YES";

    // The three status texts start at the values for an existing file and are overwritten below
    // for the other cases.
    d.QueryResult = "Successfull";
    d.StillExists = "YES";
    d.DataSource = "File";
    // An existing file is always read afresh; the archived version data kept in the record is used
    // only once the file is no longer there.
    if (FileExistsNative(platform, path)) {
        const Result<VersionTexts> texts = ReadFileVersion(platform, path);
        if (texts)
            d.Version = texts.Value();
        else
            d.QueryResult = texts.Error();
    } else {
        d.StillExists = "";
        if (record.VersionInfo.Archived) {
            d.QueryResult = "File not exists, info available only from archive";
            d.DataSource = "Archiving date: " + TimeStampText(record.VersionInfo.ArchivedAt);
            d.Version = record.VersionInfo;
        } else {
            d.QueryResult = "No info available at all";
            d.DataSource = "No info in archive about the file";
        }
    }
    return d;
}

// The file name carries now as yyyymmdd, so every export on the same day writes the same file.
std::filesystem::path DetectedListPath(const std::filesystem::path& programFolder, DateTime now) {
    return programFolder / "csv" / ("DetectedList_" + FormatDateTime("yyyymmdd", now) + ".csv");
}

Status ExportDetectedList(const DetectedCache& cache, Platform& platform,
                          const FingerprintLookup& fingerprints, const std::filesystem::path& programFolder,
                          DateTime now) {
    static constexpr const char* Header[] = {"ROW",
                                             "NAME",
                                             "FULL IMAGE PATH",
                                             "FIRST DETECTED",
                                             "LAST DETECTED",
                                             "DETECTED SIZE[B]",
                                             "CURRENT SIZE[B]",
                                             "SIZE CHANGED",
                                             "RECENTLY ACTIVE",
                                             "ACTIVITY INDEX",
                                             "EXISTS",
                                             "WORKING SET MEM. MIN[KB]",
                                             "WORKING SET MEM. MAX[KB]",
                                             "TCP LOCAL IPs",
                                             "TCP LOCAL PORTS",
                                             "TCP REMOTE IPs",
                                             "TCP REMOTE PORTS",
                                             "UDP IPs",
                                             "UDP PORTS",
                                             "SHA-256"};
    std::string out;
    // Header names go out unquoted, and every field, the last one included, is followed by
    // CsvSeparator, so each line ends with a separator before its CRLF.
    for (const char* name : Header) (out += name) += CsvSeparator;
    out += "\r\n";
    const auto field = [&out](std::string_view text) {
        AppendCsvField(out, text);
        out += CsvSeparator;
    };
    // Records are read directly rather than list rows, so the export does not depend on the
    // window's sort or on whether the window was built.
    for (int slot = 0; slot < std::min(cache.DetectedCount(), DetectedCacheSlots); ++slot) {
        const TDetectedProcData& r = cache.Record(slot);
        const auto current = static_cast<std::int64_t>(GetFileSizeNative(platform, r.Path));
        field(std::to_string(slot + 1));
        field(r.Name);
        field(r.Path);
        field(TimeStampText(r.FirstDetected));
        field(TimeStampText(r.LastDetected));
        field(std::to_string(r.DetectedSize));
        field(std::to_string(current));
        // Unlike the details tab, any difference counts here, including a current size of zero or
        // less.
        field(current != r.DetectedSize ? "YES" : "");
        // The stored flag is written as it is; the activity rule is not applied again here.
        field(r.RecentlyActive ? "YES" : "");
        field(std::to_string(r.ActivityIndex));
        field(FileExistsNative(platform, r.Path) ? "YES" : "");
        field(std::to_string(r.MemMinKB));
        field(std::to_string(r.MemMaxKB));
        field(r.TcpLocalIPs);
        field(r.TcpLocalPorts);
        field(r.TcpRemoteIPs);
        field(r.TcpRemotePorts);
        field(r.UdpIPs);
        field(r.UdpPorts);
        field(fingerprints.FingerprintOf(r.Path).value_or(""));
        out += "\r\n";
    }
    // The whole text is built in memory first, so WriteFileAtomic replaces the day's file with a
    // complete one.
    return WriteFileAtomic(DetectedListPath(programFolder, now), out);
}

std::optional<int> SearchEventLog(const std::vector<std::string>& lines, std::string_view text, int from) {
    // The first 26 characters, the time stamp and " | " and the start of the event word, are never searched.
    constexpr std::size_t SkippedCharacters = 26;
    // The wanted text is lower-cased once; each line is lower-cased at its own test.
    const std::string wanted = AsciiLower(text);
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A line of 26 characters or fewer has no searchable part and is passed over.
        if (line.size() <= SkippedCharacters) continue;
        // The searched part is trimmed of blanks before the test. An empty text matches the first
        // line that has a searchable part.
        if (AsciiLower(TrimBlanks(line.substr(SkippedCharacters))).find(wanted) != std::string::npos)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace korvane
