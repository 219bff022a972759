/*
 * Checks that QtIconPictureReader::PngOf turns SVG and XPM text into PNG bytes, and that input it
 * cannot read gives an empty result. Each result is decoded back into a QImage so that its size
 * and pixels can be compared.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <string>

#include "ui/QtIconPictureReader.h"

namespace korvane {
namespace {

// An empty optional gives a null QImage, so the ASSERT_FALSE(isNull) checks catch a refused
// picture as well as PNG bytes Qt cannot decode.
QImage Decoded(const std::optional<std::string>& png) {
    if (!png) return {};
    return QImage::fromData(QByteArray(png->data(), static_cast<qsizetype>(png->size())), "PNG");
}

TEST(QtIconPictureReader, SvgAndXpmBecomePngThatFitsTheIconSquare) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="red"/></svg>)";
    const std::string xpm =
        "/* XPM */\nstatic char *icon[] = {\n\"4 2 2 1\",\n\"a c #00FF00\",\n\"b c None\",\n"
        "\"abab\",\n\"baba\"};\n";
    QtIconPictureReader reader;

    const QImage fromSvg = Decoded(reader.PngOf(svg));
    ASSERT_FALSE(fromSvg.isNull());
    // The 200 by 100 SVG is scaled until its longer side fills the IconSidePixels square, so its
    // 2:1 shape gives half the side as height (integer division); pixel (10,10) lies inside the
    // red rectangle.
    EXPECT_EQ(fromSvg.size(), QSize(IconSidePixels, IconSidePixels / 2))
        << "drawn into the square, shape kept";
    EXPECT_EQ(QColor(fromSvg.pixel(10, 10)), QColor(Qt::red));

    const QImage fromXpm = Decoded(reader.PngOf(xpm));
    ASSERT_FALSE(fromXpm.isNull());
    // The 4 by 2 XPM is not enlarged to the square; its 'b' colour is None, so pixel (1,0) must be
    // fully transparent.
    EXPECT_EQ(fromXpm.size(), QSize(4, 2)) << "a small picture keeps its size";
    EXPECT_EQ(QColor(fromXpm.pixel(0, 0)), QColor(Qt::green));
    EXPECT_EQ(qAlpha(fromXpm.pixel(1, 0)), 0);
}

TEST(QtIconPictureReader, WhatCannotBeReadGivesNothing) {
    QtIconPictureReader reader;
    const std::string cases[] = {
        "",
        "not a picture at all",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect",  // cut short
        // A header that claims a picture far beyond any icon is refused before it is allocated.
        "/* XPM */\nstatic char *icon[] = {\n\"60000 60000 1 1\",\n\"a c #000000\",\n};\n",
    };
    // The input is streamed into the failure message so a failing case names itself.
    for (const std::string& picture : cases) EXPECT_FALSE(reader.PngOf(picture)) << picture;
}

}  // namespace
}  // namespace korvane
