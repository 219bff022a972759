/*
 * Sends notices to the freedesktop notification service on the session bus and turns clicks on
 * them back into the kind of notice clicked. Show reaches the service through Attach, which
 * subscribes to ActionInvoked and learns whether bodies are read as markup. Show then calls Notify
 * and files the returned id under the notice's kind, and OnActionInvoked looks the id up when a
 * click arrives.
 */
#include "notifications/DbusNoticeSender.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

#include "ui/CommonTexts.h"

namespace korvane {
namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// A service that does not answer holds up the panel's tick no longer than this.
constexpr int CallTimeoutMs = 1000;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

DbusNoticeSender::DbusNoticeSender(std::string iconPath, QObject* parent)
    : QObject(parent), iconPath_(std::move(iconPath)) {}

void DbusNoticeSender::Attach() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The click subscription is retried on every Show until connect succeeds, so a service that
    // appears later still reports clicks.
    if (!attached_)
        attached_ = bus.connect(Service, ObjectPath, Interface, QStringLiteral("ActionInvoked"), this,
                                SLOT(OnActionInvoked(uint, QString)));
    if (capabilitiesKnown_) return;
    const QDBusMessage capabilities = bus.call(
        QDBusMessage::createMethodCall(Service, ObjectPath, Interface, QStringLiteral("GetCapabilities")),
        QDBus::Block, CallTimeoutMs);
    // Without a usable reply bodyMarkup_ stays false, bodies go out unescaped, and the next Show
    // asks again.
    if (capabilities.type() != QDBusMessage::ReplyMessage || capabilities.arguments().isEmpty()) return;
    capabilitiesKnown_ = true;
    bodyMarkup_ = capabilities.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
}

Result<std::uint32_t> DbusNoticeSender::Show(const Notice& notice, std::uint32_t replacesId) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Result<std::uint32_t>::Failure("no session bus: " + bus.lastError().message().toStdString());
    Attach();
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, ObjectPath, Interface, QStringLiteral("Notify"));
    // Escaping only for a markup-reading service: a plain-text service would otherwise show
    // "&amp;" literally.
    const std::string body = bodyMarkup_ ? MarkupEscaped(notice.Body) : notice.Body;
    // Notify's arguments in order: application name, replaced id, icon, summary, body, actions as
    // key/label pairs ("default" being a click on the notice itself), hints, and -1 so the server
    // picks the expiry.
    call << QString(ProductName) << static_cast<uint>(replacesId) << Q(iconPath_) << Q(notice.Summary)
         << Q(body) << QStringList{QStringLiteral("default"), QStringLiteral("Show")} << QVariantMap{} << -1;
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Result<std::uint32_t>::Failure(reply.errorMessage().isEmpty()
                                                  ? "no answer from " + Service.toStdString()
                                                  : reply.errorMessage().toStdString());
    const auto id = static_cast<std::uint32_t>(reply.arguments().first().toUInt());
    // Dropping the kind's older ids keeps one entry per kind, so the map never grows past the
    // number of kinds.
    std::erase_if(shown_, [&](const auto& entry) { return entry.second == notice.Kind; });
    shown_[id] = notice.Kind;
    return id;
}

void DbusNoticeSender::OnActionInvoked(uint id, const QString& actionKey) {
    const auto found = shown_.find(id);
    // The service reports clicks on every program's notices; ids not in shown_ and other actions
    // are ignored.
    if (found == shown_.end() || actionKey != QStringLiteral("default")) return;
    emit Activated(found->second);
}

}  // namespace korvane
