#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Result.h"
#include "detection/FingerprintStore.h"
#include "settings/ExportSettings.h"
#include "warnings/WarningEdges.h"

namespace korvane {

// What a desktop notification is about; each kind replaces its own previous notification.
enum class NoticeKind {
    MemoryLoad,
    CpuUsage,
    ProcessCount,
    NewPrograms,
    AntivirusFinding,
    MailReportFailed,
    ExecutableChanged
};
inline constexpr std::size_t NoticeKindCount = 7;

struct Notice {
    NoticeKind Kind = NoticeKind::MemoryLoad;
    std::string Summary;
    std::string Body;
};

// The desktop's notification service.
class NoticeSender {
public:
    virtual ~NoticeSender() = default;
    // Shows the notice in place of the one with replacesId (0: none). Gives the new notice's id, or
    // why it could not be shown (no session bus, no notification service).
    virtual Result<std::uint32_t> Show(const Notice& notice, std::uint32_t replacesId) = 0;
};

// Where the notifications tell that the desktop cannot show them.
class NoticeLog {
public:
    virtual ~NoticeLog() = default;
    virtual void AddEventLogLine(const std::string& line) = 0;
};

// At most one notification per kind a minute, so that a flapping condition or a busy machine
// does not bury the desktop.
inline constexpr DateTime NoticeIntervalDays = 60.0 / 86400.0;
// Names quoted in a notice about several programs; the rest are counted.
inline constexpr std::size_t NoticeNamesShown = 3;

// The rules of the desktop notifications: a warning condition is told when it starts, once while
// it lasts; new programs, antivirus findings, failed reports and executables whose content changed
// gathered since the last notice of
// their kind are told together; a kind is told at most once a minute, each notice replacing the
// previous one of its kind. With the option off nothing is gathered and nothing sent.
class DesktopNotifications {
public:
    DesktopNotifications(const ExportSettings& options, Clock& clock, NoticeSender& sender, NoticeLog& log);

    void ObserveWarnings(const WarningFigures& figures);
    void NewProgramFound(const std::string& name);
    void AntivirusFinding(const std::string& path);
    void MailReportFailed(const std::string& reason);
    // An archived executable's content changed at its path.
    void ExecutableChanged(const ExecutableChange& change);
    // Sends every notice that is due; once a tick, after the tick's findings.
    void Flush();

private:
    struct KindState {
        std::vector<std::string> Pending;
        std::optional<DateTime> LastSent;
        std::uint32_t LastId = 0;
    };
    // text: the notice's body at this tick's figure; none when the figure is not known this tick.
    void Condition(NoticeKind kind, const WarningEdges::Tick& tick, std::optional<std::string> text);
    void Gather(NoticeKind kind, std::string item);
    bool Enabled(NoticeKind kind) const;
    KindState& State(NoticeKind kind) { return states_[static_cast<std::size_t>(kind)]; }

    const ExportSettings& options_;
    Clock& clock_;
    NoticeSender& sender_;
    NoticeLog& log_;
    std::array<KindState, NoticeKindCount> states_{};
    WarningEdges edges_;
    // The service has failed; told in the log once until it works again.
    bool failing_ = false;
};

// The notice of a kind for the items gathered, oldest first.
Notice NoticeOf(NoticeKind kind, const std::vector<std::string>& items);
// "5 new programs: a, b, c ..." for several, the name alone for one.
std::string NewProgramsText(const std::vector<std::string>& names);
// A body for a service that reads markup: &, < and > as entities.
std::string MarkupEscaped(const std::string& text);

}  // namespace korvane
