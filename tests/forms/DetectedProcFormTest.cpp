/*
 * Tests the window over the detected process cache, with the cache, fake platform, event log,
 * fingerprints, clock, services and TCP parts coming from DetectedWindowParts. Records are listed
 * newest first in a table that sorts by clicked column. Selecting a row fills detail fields read
 * from the fake platform; those details are cached until DetailsOutdated is called, and a fresh
 * selection change is needed before they are shown again. The event log's lines fill a separate
 * list that the search steps through. Callers bracket cache changes with SaveListState and
 * RestoreListState so the selection and the view stay on their records. Calls made before the
 * first showing are stored and applied when the window is built.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "DetectedWindowParts.h"
#include "ShownText.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The window over a cache of three records on a fake machine where only /usr/bin/tool exists.
struct DetectedProcFormFixture : ::testing::Test, test::DetectedWindowParts {
    std::unique_ptr<TDetectedProcForm> form;

    void SetUp() override {
        // The third record's name holds markup, so the tests can check that names are shown as
        // plain text.
        const struct {
            const char* name;
            const char* path;
            std::int32_t memMax;
        } records[] = {
            {"tool", "/usr/bin/tool", 1000}, {"gone", "/opt/gone", 900}, {"<b>x</b>", "/opt/<b>x</b>", 5}};
        for (const auto& r : records) {
            TDetectedProcData record;
            record.Name = r.name;
            record.Path = r.path;
            record.MemMaxKB = r.memMax;
            cache.AddDetected(record);
        }
        // Only /usr/bin/tool gets a size and version texts, so the other two records find no file.
        platform.FileSizes["/usr/bin/tool"] = 2048;
        VersionTexts texts;
        texts.CompanyName = "Tool Makers";
        platform.Versions["/usr/bin/tool"] = texts;
        // "tool" appears in the first and third lines, which the search test relies on.
        for (const char* line : {"2024.03.15_14:30:05 | NEW PROCESS FOUND: tool",
                                 "2024.03.15_14:30:05 | NEW PROCESS FOUND: gone",
                                 "2024.03.15_14:30:06 | EXE INFO ARCHIVED: tool",
                                 "2024.03.15_14:31:00 | NEW PROCESS FOUND: other"})
            log.Append(line);
        form = std::make_unique<TDetectedProcForm>(Data(), services, tcp);
        // Loads the event log's lines into the window before it is first shown.
        form->EventLogLoaded();
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override { form.reset(); }

    QTableView* List() const { return form->findChild<QTableView*>("vList"); }
    QString Text(const char* name) const {
        if (auto* label = form->findChild<QLabel*>(name)) return label->text();
        return form->findChild<QLineEdit*>(name)->text();
    }
    QString Cell(int row, int column) const { return List()->model()->index(row, column).data().toString(); }
    QString Header(int column) const {
        return List()->model()->headerData(column, Qt::Horizontal).toString();
    }
    void Click(const char* button) {
        QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    }
};

TEST_F(DetectedProcFormFixture, AFreshWindowListsNewestFirstAndShowsTheSelectedRecord) {
    // Newest first: row 0 shows record 3 and row 2 shows record 1.
    EXPECT_EQ(Cell(0, 0), "3");
    EXPECT_EQ(Cell(2, 0), "1");
    EXPECT_EQ(Header(0), "*ROW");
    EXPECT_EQ(Text("LabelSortedBy"), "*ROW");
    EXPECT_EQ(Text("LabelTotal"), "3");
    EXPECT_EQ(Text("LabelMax"), "2000");
    EXPECT_EQ(test::WholeText(*form->findChild<QLabel*>("StatusBar1Panel0")),
              "File: Detected.dat | Backup: Detected.dat.bak");
    // The newest row is selected at start, and its markup name is shown literally.
    EXPECT_EQ(Text("SuperEditFName"), "<b>x</b>") << "names are plain text";

    // Row 2 is the oldest record, tool, the only one whose file exists.
    List()->selectRow(2);
    EXPECT_EQ(Text("SuperEditFName"), "tool");
    for (const char* field : {"SuperEditFolder", "SuperEditCompany"})
        EXPECT_EQ(form->findChild<QLineEdit*>(field)->cursorPosition(), 0) << field << " shows its beginning";
    EXPECT_EQ(Text("SuperEditCompany"), "Tool Makers");
    EXPECT_EQ(Text("SuperEditResult"), "Successfull");
    EXPECT_EQ(Text("SuperEdit28"), "YES");
    EXPECT_TRUE(form->findChild<QLabel*>("LabelNoIcon")->isVisible());
    // Column 7 is among the memory columns that the compact view hides.
    EXPECT_TRUE(List()->isColumnHidden(7)) << "the compact view hides the memory columns";
}

TEST_F(DetectedProcFormFixture, TheDetailsAndTheChangedTabShowTheContentsFingerprints) {
    const std::string before(64, 'a'), after(64, 'b');
    fingerprints.Take("/usr/bin/tool", {1, 2, 3, 4}, before, "1.0", clock.now);
    // Row 1 is /opt/gone, which has no fingerprint.
    List()->selectRow(1);
    EXPECT_EQ(Text("SuperEditSha256"), "Not taken yet") << "/opt/gone has no fingerprint";
    List()->selectRow(2);
    EXPECT_EQ(Text("SuperEditSha256"), QString::fromStdString(before));
    EXPECT_EQ(Text("SuperEditContentChanged"), "");

    fingerprints.Take("/usr/bin/tool", {1, 2, 5, 4}, after, "1.1", clock.now);
    // The details are marked outdated and the list rebuilt, so the second fingerprint is read on
    // the next selection.
    form->DetailsOutdated();
    form->RebuildDetectedList();
    // The selection is cleared first so that selecting row 2 again is a real selection change.
    List()->clearSelection();
    List()->selectRow(2);
    EXPECT_EQ(Text("SuperEditSha256"), QString::fromStdString(after));
    EXPECT_EQ(Text("SuperEditContentChanged"),
              QString::fromStdString("Changed 2024.03.15 14:30:05, before: " + before));
    const QString changed = form->findChild<QPlainTextEdit*>("ModMemoChanged")->toPlainText();
    EXPECT_EQ(changed,
              QString::fromStdString("2024.03.15 14:30:05 | EXECUTABLE CHANGED: /usr/bin/tool | SHA-256 " +
                                     before + " -> " + after + " | package version 1.0 -> 1.1"));
}

TEST_F(DetectedProcFormFixture, AColumnClickSortsAscendingThenDescending) {
    // Column 8 is MEM MAX (KB); the first click sorts ascending (5, 900, 1000) and moves the "*"
    // marker off ROW.
    form->vListColumnClick(8);
    EXPECT_EQ(Cell(0, 8), "5");
    EXPECT_EQ(Cell(1, 8), "900");
    EXPECT_EQ(Cell(2, 8), "1000");
    EXPECT_EQ(Header(8), "*MEM MAX (KB)");
    EXPECT_EQ(Header(0), "ROW");
    EXPECT_EQ(Text("LabelSortedBy"), "*MEM MAX (KB)");
    form->vListColumnClick(8);
    EXPECT_EQ(Cell(0, 8), "1000");
}

TEST_F(DetectedProcFormFixture, TheDetailsReloadOnlyAfterADetectionPass) {
    List()->selectRow(2);
    ASSERT_EQ(Text("SuperEditCompany"), "Tool Makers");
    platform.Versions["/usr/bin/tool"].CompanyName = "Changed";
    List()->clearSelection();
    List()->selectRow(2);
    // The company name stays as it was because the cached details are reused until they are marked
    // outdated.
    EXPECT_EQ(Text("SuperEditCompany"), "Tool Makers");
    form->DetailsOutdated();
    List()->clearSelection();
    List()->selectRow(2);
    EXPECT_EQ(Text("SuperEditCompany"), "Changed");
}

TEST_F(DetectedProcFormFixture, ResetCacheClearsLogsAndTells) {
    Click("BitBtnClearCache");
    EXPECT_EQ(cache.DetectedCount(), 0);
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(Text("StatusBar1Panel1"), "Cache cleared by the user");
    EXPECT_EQ(log.Lines()[5], " PROCESS DETECTION DATA HAS BEEN CLEARED BY THE USER");
    // The log list shows the fixture's lines together with the lines the clear wrote.
    EXPECT_EQ(form->findChild<QListView*>("LB1")->model()->rowCount(), 7);
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Process Cache is successfully cleared!"});
}

// "Refresh TCP" and F4 in the list: the request goes out, the log's tab shows, the user is told.
TEST_F(DetectedProcFormFixture, RefreshTcpAsksForTheRefreshAndShowsTheLog) {
    auto* tabs = form->findChild<QTabWidget*>("PageControlInfo");
    int requests = 0;
    QObject::connect(form.get(), &TDetectedProcForm::TcpRefreshRequested, [&] { ++requests; });
    const std::string told = "TCP info of all currently running processes will be updated!";
    // Sounds from the setup are cleared so that only this test's sounds are compared.
    services.Sounds.clear();

    Click("BitBtnTCPRefresh");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TabSheeLog");
    EXPECT_EQ(services.Sounds, std::vector<std::string>{"click.wav"})
        << "no tab sound for a switch made for the user";
    EXPECT_EQ(services.Messages, std::vector<std::string>{told});

    // Back on the first tab, F4 in the focused list goes the same way as the button.
    tabs->setCurrentIndex(0);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_F4);
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "TabSheeLog");
    EXPECT_EQ(services.Messages, (std::vector<std::string>{told, told}));
}

TEST_F(DetectedProcFormFixture, TheSearchFindsAndWrapsAround) {
    auto* search = form->findChild<QLineEdit*>("SuperEditSearch");
    // Typing selects the first matching log line, row 0.
    QTest::keyClicks(search, "tool");
    EXPECT_EQ(Text("LabelSearch"), "Found!");
    auto* lines = form->findChild<QListView*>("LB1");
    EXPECT_EQ(lines->currentIndex().row(), 0);
    Click("BitBtnFindNext");
    EXPECT_EQ(Text("LabelSearch"), "Next Item Found!");
    EXPECT_EQ(lines->currentIndex().row(), 2);
    // No match comes after row 2, so the search wraps to row 0 and says so.
    Click("BitBtnFindNext");
    EXPECT_EQ(Text("LabelSearch"), "Next Item Found from beginning!");
    EXPECT_EQ(lines->currentIndex().row(), 0);

    search->clear();
    // An empty field is reported rather than searched.
    form->SuperEditSearchKeyUp(Qt::Key_A);
    EXPECT_EQ(Text("LabelSearch"), "Type something!");
    QTest::keyClicks(search, "NEW PROCESS");
    EXPECT_EQ(Text("LabelSearch"), "Not found!");
}

// Lines added while the log is out of sight are selected at once and scrolled to when it shows.
TEST_F(DetectedProcFormFixture, TheLogShowsItsNewestLineWhenItComesIntoView) {
    auto* tabs = form->findChild<QTabWidget*>("PageControlInfo");
    auto* lines = form->findChild<QListView*>("LB1");
    tabs->setCurrentIndex(0);
    // The log tab is out of sight, so its list cannot be scrolled yet.
    ASSERT_FALSE(lines->isVisible());
    // Two hundred lines are more than the list's viewport can show at once.
    for (int i = 0; i < 200; ++i) {
        log.Append("2024.03.15_14:32:00 | NEW PROCESS FOUND: p" + std::to_string(i));
        form->EventLogGrew(true);
    }
    const QModelIndex newest = lines->model()->index(lines->model()->rowCount() - 1, 0);
    EXPECT_EQ(lines->currentIndex(), newest);
    tabs->setCurrentWidget(form->findChild<QWidget*>("TabSheeLog"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(lines->isVisible());
    // Once shown, the newest row lies inside the viewport, so the scroll happened when the tab
    // came into view.
    EXPECT_TRUE(lines->viewport()->rect().intersects(lines->visualRect(newest)));
}

// The detection pass tells a window that was never opened its status and new lines; the window is
// built at its first showing and shows them then.
TEST_F(DetectedProcFormFixture, AWindowNeverOpenedShowsWhatItWasToldWhenItFirstOpens) {
    // Built but never shown, so each call below must be stored until the first showing.
    TDetectedProcForm hidden(Data(), services, tcp);
    hidden.EventLogLoaded();
    hidden.ShowStatus("Detection pass done");
    log.Append("2024.03.15_14:32:00 | NEW PROCESS FOUND: late");
    hidden.EventLogGrew(true);
    hidden.DetailsOutdated();
    hidden.SaveListState();
    hidden.RestoreListState();
    EXPECT_EQ(hidden.findChild<QListView*>(), nullptr) << "nothing is built before the first showing";
    EXPECT_FALSE(hidden.MonitorRunning());

    hidden.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(test::WholeText(*hidden.findChild<QLabel*>("StatusBar1Panel1")), "Detection pass done");
    auto* lines = hidden.findChild<QListView*>("LB1");
    // The four fixture lines plus the late one make five.
    ASSERT_EQ(lines->model()->rowCount(), 5);
    EXPECT_EQ(lines->currentIndex().row(), 4) << "the newest line is selected";
    EXPECT_EQ(hidden.findChild<QTableView*>("vList")->model()->rowCount(), 3);
    hidden.hide();
}

TEST_F(DetectedProcFormFixture, ExportWritesTheDayFileAndOpensTheFolder) {
    Click("BitBtnExport");
    // The file is named after the clock's day and written under the program folder's csv
    // directory.
    EXPECT_TRUE(fs::exists(folder / "csv/DetectedList_20240315.csv"));
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Detected process list is successfully exported!"});
    EXPECT_EQ(services.Opened, std::vector<std::string>{(folder / "csv").string()});
    EXPECT_EQ(services.Sounds.back(), "click.wav");

    services.Messages.clear();
    // true asks for a silent export, which writes the file but adds no message.
    form->ExportDetectedList(true);
    EXPECT_TRUE(services.Messages.empty()) << "a silent export tells nothing";

    // A file that cannot be written is never told as exported: the message says what failed.
    fs::remove_all(folder / "csv");
    // Cleared so the check below shows that a failed export opens no folder.
    services.Opened.clear();
    Click("BitBtnExport");
    ASSERT_EQ(services.Messages.size(), 1u);
    EXPECT_TRUE(services.Messages[0].starts_with("Export Failed!\n")) << services.Messages[0];
    EXPECT_NE(services.Messages[0].find("DetectedList_20240315.csv"), std::string::npos);
    EXPECT_TRUE(services.Opened.empty());
}

TEST_F(DetectedProcFormFixture, TheRefreshKeepsTheSelectionAndNamesTheCount) {
    form->SaveListState();
    TDetectedProcData record;
    record.Name = "new";
    record.Path = "/bin/new";
    cache.AddDetected(record);
    // Restoring after the record was added puts the new record on top and names four records in
    // the title.
    form->RestoreListState();
    EXPECT_EQ(form->windowTitle(), "Korvane - Detected Process List History [4] records");
    EXPECT_EQ(Cell(0, 0), "4");
}

// Newest first, every record that comes in moves the rows down: the selection and the top of the
// view stay on their records, and every rebuild names the count it shows.
TEST_F(DetectedProcFormFixture, RecordsComingInKeepTheSelectionAndTheViewOnTheirRecords) {
    const auto add = [this](int count) {
        for (int i = 0; i < count; ++i) {
            TDetectedProcData record;
            record.Name = "p" + std::to_string(cache.DetectedCount());
            record.Path = "/bin/" + record.Name;
            cache.AddDetected(record);
        }
    };
    // Three fixture records plus 97 make 100.
    add(97);  // 100 records, far more than the view shows
    form->SaveListState();
    form->RestoreListState();
    ASSERT_EQ(form->windowTitle(), "Korvane - Detected Process List History [100] records");
    QTableView* list = List();
    // Row 40 goes to the top and row 45 is selected; both rows are remembered by their record
    // numbers.
    list->scrollTo(list->model()->index(40, 0), QAbstractItemView::PositionAtTop);
    list->selectRow(45);
    const QString selectedRecord = Cell(45, 0);
    const QString topRecord = Cell(list->rowAt(0), 0);
    ASSERT_EQ(topRecord, Cell(40, 0));

    // Adding 0 checks that a refresh with nothing new also keeps the selection and the view.
    for (const int added : {1, 5, 0}) {
        SCOPED_TRACE(added);
        form->SaveListState();
        add(added);
        form->RestoreListState();
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(Cell(selected.first().row(), 0), selectedRecord);
        EXPECT_EQ(Cell(list->rowAt(0), 0), topRecord);
        EXPECT_EQ(Text("LabelTotal").toInt(), cache.DetectedCount());
        EXPECT_EQ(form->windowTitle().toStdString(),
                  DetectedCaption(static_cast<std::size_t>(cache.DetectedCount())));
    }

    // Rebuilds outside a refresh name their count too.
    add(2);
    form->RebuildDetectedList();
    EXPECT_EQ(form->windowTitle(), "Korvane - Detected Process List History [108] records");
    EXPECT_EQ(Text("LabelTotal"), "108");
}

TEST_F(DetectedProcFormFixture, MemStatResetOfTheSelectedRecord) {
    // Row 2 is cache record 0, tool, so that is the record whose memory maximum is reset.
    List()->selectRow(2);
    Click("BitBtnMemUsageReset");
    EXPECT_EQ(cache.Record(0).MemMaxKB, 0);
    EXPECT_EQ(Text("StatusBar1Panel1"), "Reset mem stat for tool Ok!");
    EXPECT_EQ(log.Lines()[5], " RESET MEM STAT FOR tool PROCESS BY THE USER");
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Reset mem stat for this process is successfull!"});
    // When KORVANE_SHOT is set, the window is saved as an image to that path.
    if (const char* shot = std::getenv("KORVANE_SHOT")) form->grab().save(shot);
}

}  // namespace
}  // namespace korvane
