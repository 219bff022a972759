#pragma once

#include <QPainter>
#include <QSize>

namespace korvane::assets {

// 50x50 animation figures. ab, ab4, the submarine and the UFO travel right to left, so they face
// left; the chick (ab2) and the robot (ab3) travel the other way and face right.
void DrawSubmarine(QPainter& painter, const QSize& size);
void DrawBlob(QPainter& painter, const QSize& size);
void DrawChick(QPainter& painter, const QSize& size);
void DrawRobot(QPainter& painter, const QSize& size);
void DrawSnail(QPainter& painter, const QSize& size);
void DrawUfo(QPainter& painter, const QSize& size);

// Pale landscapes behind the graphs; each variant has its own palette and skyline.
constexpr int kHillsVariants = 6;
void DrawHills(QPainter& painter, const QSize& size, int variant);

void DrawSplashLogo(QPainter& painter, const QSize& size);
void DrawAboutBanner(QPainter& painter, const QSize& size);
void DrawTitle(QPainter& painter, const QSize& size);

// 32x32 link badges: a bird, a camera and a letter f.
void DrawBirdBadge(QPainter& painter, const QSize& size);
void DrawCameraBadge(QPainter& painter, const QSize& size);
void DrawLetterBadge(QPainter& painter, const QSize& size);

// The colourful picture the memory test copies around.
void DrawTestCard(QPainter& painter, const QSize& size);

}  // namespace korvane::assets
