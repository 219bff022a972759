#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/DesktopOpener.h"

namespace korvane {

bool OpenWithDesktop(const std::string& target) {
    const QString text = QString::fromStdString(target);
    return QDesktopServices::openUrl(text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text));
}

bool StartDetachedProgram(const std::string& path) {
    const QString program = QString::fromStdString(path);
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

}  // namespace korvane
