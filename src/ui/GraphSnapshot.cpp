/*
 * Grabs a window's current image and either writes it as a JPEG snapshot under the program folder
 * or puts it on the clipboard. The save turns away minimised windows and failed grabs without
 * touching the file. It writes through QSaveFile, so the target is replaced only when the commit
 * succeeds. Each failing step reports the path together with the error text.
 */
#include "ui/GraphSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

#include "common/Utf8Path.h"

namespace korvane {
namespace {

// Checks both the widget and its top-level window, so a child of a minimised window counts as
// minimised too.
bool IsMinimized(const QWidget& window) {
    const QWidget* topLevel = window.window();
    return window.isMinimized() || (topLevel->windowState() & Qt::WindowMinimized);
}

// Paths pass through UTF-8, so non-ASCII folder names survive the conversion to QString.
QString ToQString(const std::filesystem::path& path) { return QString::fromStdString(Utf8FromPath(path)); }

}  // namespace

std::filesystem::path GraphSnapshotPath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "korvane_graph.jpg";
}

Result<bool> SaveGraphSnapshot(QWidget& window, int quality, const std::filesystem::path& programFolder) {
    if (IsMinimized(window)) return false;
    const QPixmap copy = window.grab();
    if (copy.isNull()) return false;

    const std::filesystem::path path = GraphSnapshotPath(programFolder);
    // QSaveFile writes beside the target and renames over it on commit; it removes its temporary file
    // when the write is abandoned.
    QSaveFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return Result<bool>::Failure("Cannot create " + Utf8FromPath(path) + ": " +
                                     file.errorString().toStdString());
    }
    QImageWriter writer(&file, "jpg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    if (!writer.write(copy.toImage())) {
        // Cancelling means nothing reaches the target path, and the older snapshot is kept.
        file.cancelWriting();
        return Result<bool>::Failure("Cannot write " + Utf8FromPath(path) + ": " +
                                     writer.errorString().toStdString());
    }
    // Only the commit replaces the old snapshot; a failed commit leaves it as it was.
    if (!file.commit()) {
        return Result<bool>::Failure("Cannot write " + Utf8FromPath(path) + ": " +
                                     file.errorString().toStdString());
    }
    return true;
}

bool CopyWindowToClipboard(QWidget& window) {
    const QPixmap copy = window.grab();
    if (copy.isNull()) return false;
    // The image replaces whatever the clipboard held before.
    QGuiApplication::clipboard()->setImage(copy.toImage());
    return true;
}

}  // namespace korvane
