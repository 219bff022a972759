#pragma once

#include <filesystem>

#include "common/Result.h"

class QWidget;

namespace korvane {

// The snapshot file under the program folder that the warning report attaches.
std::filesystem::path GraphSnapshotPath(const std::filesystem::path& programFolder);

// Writes the window's whole client area, as it is on the screen, to tmp/korvane_graph.jpg under the
// program folder as a progressive JPEG of the given quality (1..100), replacing an older file in one
// step so a reader never sees half a picture.
// Value true: the file was written. Value false: nothing was written and an older file is left as it
// was, because the window is minimised (it would show nothing) or the screen copy failed.
// Failure: the file could not be written (folder missing, disk full, no permission); Error() holds the
// system's text. The caller decides what to tell the user, so the result must not be dropped.
[[nodiscard]] Result<bool> SaveGraphSnapshot(QWidget& window, int quality,
                                             const std::filesystem::path& programFolder);

// Puts a picture of the window's whole client area on the clipboard; false when the screen copy failed,
// in which case the clipboard is left alone.
[[nodiscard]] bool CopyWindowToClipboard(QWidget& window);

}  // namespace korvane
