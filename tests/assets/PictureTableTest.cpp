/*
 * Checks the built-in picture table. RenderPicture must draw each PictureEntry at its size with
 * real content, and paths must be unique. WritePictures must save every entry into a folder as a
 * file that reads back at the same size, with BMP files in 24-bit form. Both fixtures create one
 * shared QGuiApplication first, since the pictures contain text.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <memory>
#include <set>

#include "PictureTable.h"
#include "support/TempFolder.h"

namespace korvane::assets {

void PrintTo(const PictureEntry& entry, std::ostream* os) { *os << entry.path.toStdString(); }

namespace {

// Text in the pictures needs the font database of a GUI application.
class PictureFixture {
public:
    // Creates the application only once per run. An already set QT_QPA_PLATFORM is kept; otherwise
    // offscreen lets it run with no display. argc and argv are static because QGuiApplication
    // keeps references to them for its whole life, and the static unique_ptr keeps the application
    // until the program ends.
    static void EnsureApplication() {
        if (QGuiApplication::instance() == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            static int argc = 1;
            static char name[] = "korvane_assets_tests";
            static char* argv[] = {name, nullptr};
            static std::unique_ptr<QGuiApplication> application =
                std::make_unique<QGuiApplication>(argc, argv);
        }
    }
};

class PictureEntryTest : public testing::TestWithParam<PictureEntry> {
protected:
    static void SetUpTestSuite() { PictureFixture::EnsureApplication(); }
};

TEST_P(PictureEntryTest, RendersADrawingOfItsSize) {
    const PictureEntry& entry = GetParam();
    const QImage image = RenderPicture(entry);
    ASSERT_EQ(image.size(), entry.size);
    // Only .ico pictures have an alpha channel.
    EXPECT_EQ(image.hasAlphaChannel(), entry.path.endsWith(".ico"));
    std::set<QRgb> colours;
    // Three distinct pixel colours count as a drawing; rows stop being read once three are found.
    for (int y = 0; y < image.height() && colours.size() < 3; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GE(colours.size(), 3u) << "nothing drawn";
}

// Test names come from the path with every character that is not a letter or digit turned into _,
// since gtest names allow only letters, digits and underscores; a/b.bmp would give a_b_bmp.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureEntryTest, testing::ValuesIn(PictureEntries()),
                         [](const testing::TestParamInfo<PictureEntry>& info) {
                             QString name = info.param.path;
                             for (QChar& character : name) {
                                 if (!character.isLetterOrNumber()) {
                                     character = QLatin1Char('_');
                                 }
                             }
                             return name.toStdString();
                         });

TEST(PictureTableTest, PathsAreUnique) {
    std::set<QString> paths;
    for (const PictureEntry& entry : PictureEntries()) {
        EXPECT_TRUE(paths.insert(entry.path).second) << entry.path.toStdString();
    }
}

class PictureFilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { PictureFixture::EnsureApplication(); }

    const test::TempFolder folder{"pic", "test"};
    const QString folder_ = QString::fromStdString(folder.string());
};

TEST_F(PictureFilesTest, SavedFilesReadBackAtTheirSize) {
    QString error;
    ASSERT_TRUE(WritePictures(folder_, error)) << error.toStdString();
    // Each file is read from the folder at its entry's path, and only .bmp files go on to the
    // header check.
    for (const PictureEntry& entry : PictureEntries()) {
        const QString path = folder_ + "/" + entry.path;
        QImageReader reader(path);
        EXPECT_EQ(reader.size(), entry.size) << path.toStdString();
        if (!entry.path.endsWith(".bmp")) {
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // 30 bytes cover the file header and the start of the info header. In the BMP format the
        // two-byte bit count starts at offset 28, and its low byte must be 24.
        const QByteArray header = file.read(30);
        ASSERT_EQ(header.size(), 30);
        EXPECT_EQ(header.left(2), "BM");
        EXPECT_EQ(static_cast<unsigned char>(header[28]), 24) << path.toStdString() << " is not 24-bit";
    }
}

TEST_F(PictureFilesTest, ReportsAMissingFolder) {
    QString error;
    // WritePictures does not create the missing folder: it fails and fills the error text.
    EXPECT_FALSE(WritePictures(folder_ + "/absent", error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace korvane::assets
