#pragma once

#include "app/KorvaneContext.h"
#include "notifications/DbusNoticeSender.h"
#include "notifications/DesktopNotifications.h"

namespace korvane {

class TMainForm;

// The desktop notifications of the run: the rules over the session bus's notification service,
// telling in the event log when the desktop cannot show them.
class ProgramNotifications final : public NoticeLog {
public:
    ProgramNotifications(KorvaneContext& context, TMainForm& mainForm);

    DesktopNotifications& Rules() { return rules_; }
    DbusNoticeSender& Sender() { return sender_; }

    void AddEventLogLine(const std::string& line) override;

private:
    KorvaneContext& ctx_;
    TMainForm& mainForm_;
    DbusNoticeSender sender_;
    DesktopNotifications rules_;
};

}  // namespace korvane
