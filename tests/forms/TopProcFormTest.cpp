/*
 * Tests the top-processes history window over a temporary program folder whose day file the
 * fixture writes, with a fixed clock and services that record each sound, opened path, properties
 * request and message. Each test appends semicolon-separated lines with Append, then shows the
 * window or calls SaveListState and RestoreListState, and reads the result back through the table
 * view named vList and the labels. Because the form takes the clock, moving clock.now changes
 * which day file it reads. SetUp builds the form's widgets once before any test looks them up.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "common/Clock.h"
#include "processes/TopList.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/SoundEffects.h"
#include "views/TopProcForm.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The window over a temporary program folder whose day file the test writes, every hook recorded.
struct TopProcFormFixture : ::testing::Test {
    test::TempFolder folder{"csv"};
    // The fixed time 2024-03-01 10:20:30 gives the day file TopList_20240301.csv and the time
    // stamp label checked in the first test. Adding 1 to now moves to the next day's file.
    FixedClock clock{EncodeDateTime({2024, 3, 1, 10, 20, 30})};
    test::RecordingServices services;
    std::unique_ptr<TTopProcForm> form;
    // References into the recorder, so tests compare its vectors directly without going through
    // services.
    std::vector<std::string>&sounds = services.Sounds, &opened = services.Opened,
    &properties = services.Properties, &messages = services.Messages;

    void SetUp() override {
        // With properties requests failing, a properties request ends in the "Could not open file
        // properties dialog!" message, which the path test expects.
        services.PropertiesWork = false;
        form = std::make_unique<TTopProcForm>(PortableFolders(folder), clock, services);
        // Builds the child widgets now, so findChild finds them before the first show. Without
        // this call, the pictures test shows they exist only after showing.
        form->EnsureBuilt();
    }
    void TearDown() override { form.reset(); }

    void Append(const std::vector<std::string>& lines) {
        const fs::path file = TopListPath(folder, clock.Now());
        // The header goes only into a new file, so several Append calls on one day add rows under
        // a single header.
        const bool fresh = !fs::exists(file);
        std::ofstream out(file, std::ios::binary | std::ios::app);
        if (fresh) out << TopListHeader() << "\r\n";
        for (const auto& line : lines) out << line << "\r\n";
    }
    // Seven fields with the path sixth. A path containing ';' splits, so "/opt/x;y" shows as
    // "/opt/x" in column 6 and "y;40" in column 7, as the first test checks.
    static std::string Line(int pid, const std::string& path) {
        return "2024.03.01 10:00:00;" + std::to_string(pid) + ";app" + std::to_string(pid) + ";100;1.00;" +
               path + ";40";
    }
    QTableView* List() const { return form->findChild<QTableView*>("vList"); }
    int Selected() const {
        const auto rows = List()->selectionModel()->selectedRows();
        // -1 stands for no selected row.
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    QString Cell(int row, int column) const { return List()->model()->index(row, column).data().toString(); }
    QString Text(const char* label) const { return form->findChild<QLabel*>(label)->text(); }
    void Click(const char* button) const { form->findChild<QPushButton*>(button)->click(); }
};

TEST_F(TopProcFormFixture, FileRowsReachTheListAndTheLastRowIsSelected) {
    Append({Line(1, "/usr/bin/a"), Line(2, "/opt/x;y"), Line(3, "[System Process]")});
    form->show();
    ASSERT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(1, 3), "app2");
    EXPECT_EQ(Cell(1, 6), "/opt/x");
    EXPECT_EQ(Cell(1, 7), "y;40");
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Text("StatusBar1Panel0"), "File: TopList_20240301.csv");
    EXPECT_EQ(Text("LabelTimeStamp"), "2024.03.01 10:20:30");
}

TEST_F(TopProcFormFixture, RestoreListStateKeepsTheIndexWhileRowsAreAppended) {
    Append({Line(1, "/a"), Line(2, "/b"), Line(3, "/c")});
    form->show();
    // A real mouse click, so the selection also plays the row-select sound, unlike selectRow.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      List()->visualRect(List()->model()->index(1, 1)).center());
    ASSERT_EQ(Selected(), 1);
    EXPECT_EQ(sounds, std::vector<std::string>{wave::RowSelect});

    form->SaveListState();
    Append({Line(4, "/d"), Line(5, "/e")});
    // Restore rereads the file (3 rows become 5) but keeps the saved index 1 rather than jumping
    // to the new last row.
    form->RestoreListState();
    EXPECT_EQ(List()->model()->rowCount(), 5);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(form->windowTitle(), "Korvane - Top Processes History [5] records");

    // A new day whose file holds fewer rows than the saved index selects its last row.
    List()->selectRow(4);
    form->SaveListState();
    // One day later TopListPath names a new file, so the next Append writes a fresh file with only
    // rows 6 and 7.
    clock.now += 1;
    Append({Line(6, "/f"), Line(7, "/g")});
    form->RestoreListState();
    EXPECT_EQ(Cell(1, 3), "app7");
    EXPECT_EQ(Selected(), 1);

    // Just after midnight the day's file may not exist yet.
    form->SaveListState();
    clock.now += 1;
    form->RestoreListState();
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(form->windowTitle(), "Korvane - Top Processes History [0] records");
}

TEST_F(TopProcFormFixture, RestoredFromMinimisedItKeepsItsRowsAndSelection) {
    Append({Line(1, "/a"), Line(2, "/b"), Line(3, "/c")});
    form->show();
    List()->selectRow(0);
    form->showMinimized();
    // Lets the minimise, and later the restore, take effect. The row count staying 3 shows that
    // restoring the window does not reread the file appended to meanwhile.
    QCoreApplication::processEvents();
    Append({Line(4, "/d")});
    form->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(TopProcFormFixture, RefreshAndUpdatePicturesShowFromThePictureFolder) {
    // Over the real program folder, where the refresh and update pictures exist. EnsureBuilt is
    // not called, so the labels appear only at show.
    TTopProcForm withPictures(PortableFolders(KORVANE_PROGRAM_FOLDER), clock, services);
    EXPECT_EQ(withPictures.findChild<QLabel*>("ImageRefresh"), nullptr) << "built at the first showing";
    withPictures.show();
    EXPECT_FALSE(withPictures.findChild<QLabel*>("ImageRefresh")->pixmap().isNull());
    EXPECT_FALSE(withPictures.findChild<QLabel*>("ImageUpdate")->pixmap().isNull());
}

TEST_F(TopProcFormFixture, FolderAndPropertiesOnlyForRealFilePaths) {
    // The blanks around the path are trimmed: the folder opened is "/usr/lib/app" and the
    // properties target is "/usr/lib/app/bin".
    Append({Line(1, " /usr/lib/app/bin "), Line(2, "[System Process]")});
    form->show();
    // The last row, "[System Process]", is selected. It is not a file path, so both buttons only
    // play their click.
    ASSERT_EQ(Selected(), 1);
    Click("BitBtnOpen");
    Click("BitBtnInfo");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(properties.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(sounds, (std::vector<std::string>{wave::Click, wave::Click}));

    List()->selectRow(0);
    QTest::keyClick(List(), Qt::Key_F3);
    // Together the two keys open the containing folder and request properties for the trimmed
    // path; the properties request fails by the SetUp choice.
    QTest::keyClick(List(), Qt::Key_F2);
    EXPECT_EQ(opened, std::vector<std::string>{"/usr/lib/app"});
    EXPECT_EQ(properties, std::vector<std::string>{"/usr/lib/app/bin"});
    EXPECT_EQ(messages, std::vector<std::string>{"Could not open file properties dialog!"});
    EXPECT_EQ(Selected(), 0);  // the keys are the list's own, not a move

    Click("BitBtnCSV");
    // The CSV button opens the program's csv folder whether or not a row holds a real path.
    EXPECT_EQ(opened.back(), (folder / "csv").string());
}

}  // namespace
}  // namespace korvane
