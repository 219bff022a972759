#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace korvane {

void TDialogs::ShowMessageDialog(const std::string& text) {
    if (!gate_.TryOpen(text)) return;
    QMessageBox box(QMessageBox::NoIcon, "Korvane", QString::fromStdString(text), QMessageBox::Ok, owner_);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    gate_.Closed(text);
}

bool TDialogs::AskQuestion(const std::string& text) {
    if (!gate_.TryOpen(text)) return false;
    QMessageBox box(QMessageBox::NoIcon, "Korvane", QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const bool yes = box.exec() == QMessageBox::Yes;
    gate_.Closed(text);
    return yes;
}

bool TDialogs::ShellOpen(const std::string& target, bool hidden) {
    const QString path = QString::fromStdString(target);
    if (hidden) {
        // A script run hidden: started detached with no terminal, its own argument list.
        return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
    }
    const QUrl url = path.contains("://") ? QUrl(path) : QUrl::fromLocalFile(path);
    return QDesktopServices::openUrl(url);
}

}  // namespace korvane
