/*
 * Declares the painters for the menu's picture-button glyphs. Each draws one button face into the
 * given painter in a 24-unit space, and the test glyph picks its start or stop badge with a bool.
 */
#pragma once

#include <QPainter>
#include <QSize>

namespace korvane::assets {

// 24x24 glyphs for the 30x30 picture buttons of the menu.
void DrawTestButton(QPainter& painter, bool start);
// The remaining painters share one (painter, size) signature, unlike DrawTestButton's bool.
void DrawTopProcessListButton(QPainter& painter, const QSize& size);
void DrawProcessListButton(QPainter& painter, const QSize& size);
void DrawProcessGraphButton(QPainter& painter, const QSize& size);
void DrawDetectedButton(QPainter& painter, const QSize& size);
void DrawPauseButton(QPainter& painter, const QSize& size);
void DrawPlayButton(QPainter& painter, const QSize& size);
void DrawLogButton(QPainter& painter, const QSize& size);
void DrawCsvButton(QPainter& painter, const QSize& size);
void DrawImageButton(QPainter& painter, const QSize& size);
void DrawCopyButton(QPainter& painter, const QSize& size);
void DrawSettingsButton(QPainter& painter, const QSize& size);
void DrawAboutButton(QPainter& painter, const QSize& size);
void DrawCpuButton(QPainter& painter, const QSize& size);
void DrawMinimizeButton(QPainter& painter, const QSize& size);
void DrawCloseButton(QPainter& painter, const QSize& size);

}  // namespace korvane::assets
