/*
 * Turns warning figures and gathered findings into desktop notices, at most one per kind a minute.
 * ObserveWarnings and the finding methods only fill each kind's Pending list. Flush, run once a
 * tick after them, builds each due kind's notice with NoticeOf and has the sender replace that
 * kind's last notice. It writes one log line when the service starts failing, and drops what
 * disabled kinds hold.
 */
#include "notifications/DesktopNotifications.h"

#include <cmath>

#include "common/LineText.h"
#include "detection/DetectedEventLog.h"

namespace korvane {
namespace {

// "n <what>: a, b, c ..." naming the first few.
std::string CountedList(const std::vector<std::string>& items, const std::string& what) {
    // Example: items {a, b, c, d} with "new programs" give "4 new programs: a, b, c ..."; with
    // three items the " ..." is left off.
    std::string text = std::to_string(items.size()) + " " + what + ": ";
    for (std::size_t i = 0; i < items.size() && i < NoticeNamesShown; ++i) text += (i ? ", " : "") + items[i];
    if (items.size() > NoticeNamesShown) text += " ...";
    return text;
}

}  // namespace

std::string NewProgramsText(const std::vector<std::string>& names) {
    return names.size() == 1 ? names.front() : CountedList(names, "new programs");
}

Notice NoticeOf(NoticeKind kind, const std::vector<std::string>& items) {
    // Condition kinds hold a single item, the newest figure, so their body is that item. Empty
    // items give an empty body.
    const std::string latest = items.empty() ? std::string() : items.back();
    switch (kind) {
        case NoticeKind::MemoryLoad:
            return {kind, "Memory load warning", latest};
        case NoticeKind::CpuUsage:
            return {kind, "CPU usage warning", latest};
        case NoticeKind::ProcessCount:
            return {kind, "Process count warning", latest};
        case NoticeKind::NewPrograms:
            return {kind, items.size() == 1 ? "New program found" : "New programs found",
                    NewProgramsText(items)};
        case NoticeKind::AntivirusFinding:
            return {kind, "Antivirus finding",
                    items.size() == 1 ? "The antivirus reported a problem in " + latest
                                      : CountedList(items, "antivirus findings")};
        case NoticeKind::MailReportFailed:
            return {kind, "E-mail report failed", latest};
        case NoticeKind::ExecutableChanged:
            return {kind, items.size() == 1 ? "Executable changed" : "Executables changed",
                    items.size() == 1 ? "The content of " + latest + " changed"
                                      : CountedList(items, "executables changed")};
    }
    // Reached only by a value outside the enumeration; its summary is empty.
    return {kind, "", latest};
}

// Example: "a<b & c" becomes "a&lt;b &amp; c". Every other byte, quotes included, passes
// unchanged.
std::string MarkupEscaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '&') {
            escaped += "&amp;";
        } else if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

DesktopNotifications::DesktopNotifications(const ExportSettings& options, Clock& clock, NoticeSender& sender,
                                           NoticeLog& log)
    : options_(options), clock_(clock), sender_(sender), log_(log) {}

bool DesktopNotifications::Enabled(NoticeKind kind) const {
    // New programs need both options; every other kind needs only the main switch.
    return options_.Notifications && (kind != NoticeKind::NewPrograms || options_.NotifyNewPrograms);
}

// The condition kinds come first among the notice kinds, in the order of the conditions.
void DesktopNotifications::Condition(NoticeKind kind, const WarningEdges::Tick& tick,
                                     std::optional<std::string> text) {
    const auto condition = static_cast<std::size_t>(kind);
    KindState& state = State(kind);
    // A condition whose minute has not come when it ends is dropped. One that starts again later
    // counts as a new start.
    if (!tick.Holds[condition]) {
        // A condition that ended before its minute came is not told any more.
        state.Pending.clear();
    } else if (text && tick.Started[condition]) {
        // Only the start edge arms a notice. Once it is sent, Pending stays empty, so a lasting
        // condition is told once.
        if (Enabled(kind)) state.Pending = {std::move(*text)};
    } else if (text && !state.Pending.empty()) {
        // Still waiting for its minute: told with the newest figure.
        state.Pending = {std::move(*text)};
    }
}

void DesktopNotifications::ObserveWarnings(const WarningFigures& figures) {
    const WarningEdges::Tick tick = edges_.Observe(figures);
    Condition(NoticeKind::MemoryLoad, tick,
              "The memory load is " + std::to_string(figures.LoadPercent) + "%");
    Condition(NoticeKind::CpuUsage, tick,
              "The CPU usage is " + std::to_string(std::lround(figures.CpuUsagePercent)) + "%");
    std::optional<std::string> processes;
    // Without a hit this tick no text is given, so a start edge then arms nothing.
    if (figures.ProcessCountHit) processes = std::to_string(figures.ProcessCount) + " processes are running";
    Condition(NoticeKind::ProcessCount, tick, std::move(processes));
}

void DesktopNotifications::Gather(NoticeKind kind, std::string item) {
    // Items pile up until Flush sends them all in one notice; a disabled kind gathers nothing.
    if (Enabled(kind)) State(kind).Pending.push_back(LineText(item));
}

void DesktopNotifications::NewProgramFound(const std::string& name) { Gather(NoticeKind::NewPrograms, name); }
void DesktopNotifications::AntivirusFinding(const std::string& path) {
    Gather(NoticeKind::AntivirusFinding, path);
}
void DesktopNotifications::MailReportFailed(const std::string& reason) {
    Gather(NoticeKind::MailReportFailed, reason);
}
void DesktopNotifications::ExecutableChanged(const ExecutableChange& change) {
    const std::string versions = PackageVersionChangeText(change);
    // The path alone when no version change can be named, else the versions in parentheses after
    // it.
    Gather(NoticeKind::ExecutableChanged,
           versions.empty() ? change.Path : change.Path + " (" + versions + ")");
}

void DesktopNotifications::Flush() {
    const DateTime now = clock_.Now();
    for (std::size_t i = 0; i < NoticeKindCount; ++i) {
        KindState& state = states_[i];
        const auto kind = static_cast<NoticeKind>(i);
        // Turning an option off also discards what was already waiting.
        if (!Enabled(kind)) state.Pending.clear();
        if (state.Pending.empty()) continue;
        // A clock set back counts as a minute gone, so that notices never stop.
        if (state.LastSent && now >= *state.LastSent && now - *state.LastSent < NoticeIntervalDays) continue;
        const Result<std::uint32_t> shown = sender_.Show(NoticeOf(kind, state.Pending), state.LastId);
        // Cleared and stamped even on failure: the notice is lost and the kind waits a minute
        // before trying again.
        state.Pending.clear();
        state.LastSent = now;
        if (shown) {
            // The id changes only on success, so the next notice replaces the one actually shown.
            state.LastId = shown.Value();
            failing_ = false;
        } else if (!failing_) {
            failing_ = true;
            log_.AddEventLogLine(DetectedEventLog::EventLine(
                now, "DESKTOP NOTIFICATIONS NOT AVAILABLE: " + LineText(shown.Error())));
        }
    }
}

}  // namespace korvane
