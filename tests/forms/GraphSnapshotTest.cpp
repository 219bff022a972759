#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "ui/GraphSnapshot.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const QSize clientSize(768, 430);
const QColor leftColour(200, 30, 40);
const QColor rightColour(30, 60, 210);

// Stands in for the main window: two halves in different colours show that the whole client area was
// copied and not mirrored or cropped.
class PaintedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), leftColour);
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), rightColour);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, "Memory load 42%");
    }
};

struct JpegHeader {
    std::vector<int> Markers;  // the second byte of every marker up to the first scan
    int FirstLuminanceStep = -1;
};

// Walks the segments in front of the first scan; a byte search could hit table contents.
JpegHeader ReadHeader(const std::string& bytes) {
    JpegHeader header;
    const auto at = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    size_t pos = 2;  // past the start-of-image marker
    while (pos + 4 <= bytes.size() && at(pos) == 0xFF) {
        const int marker = at(pos + 1);
        header.Markers.push_back(marker);
        if (marker == 0xDA) break;
        const size_t length = at(pos + 2) << 8 | at(pos + 3);
        // The first table of the first quantisation segment is the luminance one; its first step is
        // the DC divisor.
        if (marker == 0xDB && header.FirstLuminanceStep < 0) header.FirstLuminanceStep = at(pos + 5);
        pos += 2 + length;
    }
    return header;
}

bool Has(const std::vector<int>& markers, int marker) {
    return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

// The JPEG library's scaling of the standard luminance DC step of 16 for a quality.
int ExpectedLuminanceStep(int quality) {
    const int scalePercent = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    return std::clamp((16 * scalePercent + 50) / 100, 1, 255);
}

void ExpectNear(QRgb actual, const QColor& expected) {
    constexpr int tolerance = 24;
    EXPECT_NEAR(qRed(actual), expected.red(), tolerance);
    EXPECT_NEAR(qGreen(actual), expected.green(), tolerance);
    EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance);
}

void ExpectShowsTheWindow(const QImage& image) {
    ASSERT_EQ(image.size(), clientSize);
    ExpectNear(image.pixel(40, 40), leftColour);
    ExpectNear(image.pixel(clientSize.width() - 40, clientSize.height() - 40), rightColour);
}

class GraphSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(TmpFolder());
        window.setFixedSize(clientSize);
        window.show();
    }

    fs::path ProgramFolder() const { return programDir; }
    fs::path TmpFolder() const { return ProgramFolder() / "tmp"; }
    fs::path Snapshot() const { return GraphSnapshotPath(ProgramFolder()); }

    void WriteOlderFile() const { std::ofstream(Snapshot(), std::ios::binary) << "an older snapshot"; }

    test::TempFolder programDir;
    PaintedWindow window;
};

TEST_F(GraphSnapshotTest, ReplacesTheFileWithAProgressiveJpegOfTheClientArea) {
    for (const int quality : {85, 30}) {
        SCOPED_TRACE(quality);
        WriteOlderFile();
        const Result<bool> saved = SaveGraphSnapshot(window, quality, ProgramFolder());
        ASSERT_TRUE(saved.Ok()) << saved.Error();
        EXPECT_TRUE(saved.Value());

        QImageReader reader(QString::fromStdString(Snapshot().string()));
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.size(), clientSize);
        ExpectShowsTheWindow(reader.read());

        const JpegHeader header = ReadHeader(test::ReadBytes(Snapshot()));
        EXPECT_TRUE(Has(header.Markers, 0xC2)) << "no progressive frame";
        EXPECT_FALSE(Has(header.Markers, 0xC0)) << "baseline frame";
        EXPECT_EQ(header.FirstLuminanceStep, ExpectedLuminanceStep(quality));
        // The replacement went through a temporary file that must not be left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(TmpFolder()), fs::directory_iterator()), 1);
    }
}

TEST_F(GraphSnapshotTest, MinimisedWindowLeavesTheOlderFileAlone) {
    // The window handed over may be a child of the minimised main window.
    QWidget child(&window);
    child.setGeometry(0, 0, 100, 100);
    const std::vector<std::pair<const char*, QWidget*>> cases = {{"main window", &window},
                                                                 {"child of it", &child}};
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    WriteOlderFile();
    const std::string older = test::ReadBytes(Snapshot());
    for (const auto& [name, widget] : cases) {
        SCOPED_TRACE(name);
        const Result<bool> saved = SaveGraphSnapshot(*widget, 85, ProgramFolder());
        ASSERT_TRUE(saved.Ok()) << saved.Error();
        EXPECT_FALSE(saved.Value());
        EXPECT_EQ(test::ReadBytes(Snapshot()), older);
    }
}

TEST_F(GraphSnapshotTest, AnUnwritableFolderIsAnError) {
    const std::vector<std::pair<const char*, void (*)(const fs::path&)>> cases = {
        {"tmp missing", [](const fs::path& tmp) { fs::remove_all(tmp); }},
        {"tmp is a file", [](const fs::path& tmp) {
             fs::remove_all(tmp);
             std::ofstream(tmp) << "not a folder";
         }}};
    for (const auto& [name, breakFolder] : cases) {
        SCOPED_TRACE(name);
        breakFolder(TmpFolder());
        const Result<bool> saved = SaveGraphSnapshot(window, 85, ProgramFolder());
        EXPECT_FALSE(saved.Ok());
        EXPECT_NE(saved.Error().find("korvane_graph.jpg"), std::string::npos) << saved.Error();
        EXPECT_FALSE(fs::is_directory(TmpFolder()));
    }
}

TEST_F(GraphSnapshotTest, ClipboardRoundTripsTheClientArea) {
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(CopyWindowToClipboard(window));
    ExpectShowsTheWindow(QGuiApplication::clipboard()->image());
}

// A window without an area gives no screen copy: neither the file nor the clipboard may change.
TEST_F(GraphSnapshotTest, AnEmptyScreenCopyChangesNothing) {
    QWidget empty;
    empty.setFixedSize(0, 0);
    WriteOlderFile();
    const std::string older = test::ReadBytes(Snapshot());
    const Result<bool> saved = SaveGraphSnapshot(empty, 85, ProgramFolder());
    ASSERT_TRUE(saved.Ok()) << saved.Error();
    EXPECT_FALSE(saved.Value());
    EXPECT_EQ(test::ReadBytes(Snapshot()), older);

    QGuiApplication::clipboard()->setText("kept");
    EXPECT_FALSE(CopyWindowToClipboard(empty));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

}  // namespace
}  // namespace korvane
