#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "notifications/DesktopNotifications.h"

namespace korvane {

// The freedesktop notification service on the session bus. The bus is asked only when there is a
// notice to show, so a run without notifications never touches it.
class DbusNoticeSender : public QObject, public NoticeSender {
    Q_OBJECT

public:
    // iconPath: the program's icon, shown with every notice.
    explicit DbusNoticeSender(std::string iconPath, QObject* parent = nullptr);

    Result<std::uint32_t> Show(const Notice& notice, std::uint32_t replacesId) override;

signals:
    // The user clicked a notice: the window it is about is raised.
    void Activated(korvane::NoticeKind kind);

private slots:
    void OnActionInvoked(uint id, const QString& actionKey);

private:
    // Listens for clicks and asks whether bodies are read as markup, once the service is reached.
    void Attach();

    std::string iconPath_;
    bool attached_ = false;
    bool capabilitiesKnown_ = false;
    bool bodyMarkup_ = false;
    // The notices shown, by id, for the window a click raises; each kind keeps only its newest.
    std::map<std::uint32_t, NoticeKind> shown_;
};

}  // namespace korvane
