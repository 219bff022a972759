/*
 * Opens a target with the desktop's handler: text containing "://" as a URL, any other text as a
 * local file path.
 */
#include <QDesktopServices>
#include <QUrl>

#include "platform/DesktopOpener.h"

namespace korvane {

bool OpenWithDesktop(const std::string& target) {
    const QString text = QString::fromStdString(target);
    return QDesktopServices::openUrl(text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text));
}

}  // namespace korvane
