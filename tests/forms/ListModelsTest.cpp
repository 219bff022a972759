#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "detection/DetectedListModel.h"
#include "detection/EventLogModel.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "views/TopListModel.h"
#include "views/TopListReader.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Tester = QAbstractItemModelTester;

// The texts of one column, top to bottom.
QStringList Column(const QAbstractItemModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row, column).data().toString();
    return texts;
}

DetectedRow Detected(int slot, const char* number, const char* name) {
    DetectedRow row;
    row.Slot = slot;
    row.Cells[0] = number;
    row.Cells[1] = name;
    return row;
}

// Qt's model tester checks every signal against the rows and cells before and after it, through
// each change the detected-process window makes: refills larger and smaller, sorts both ways.
TEST(ListModels, DetectedListThroughRefillsAndSorts) {
    DetectedListModel model;
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    model.SetRows({Detected(0, "1", "cron"), Detected(1, "2", "Bash"), Detected(2, "3", "awk")});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), DetectedListColumns);

    model.Sort(1, -1);
    EXPECT_EQ(Column(model, 1), (QStringList{"awk", "Bash", "cron"}));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), model.SortCaption());
    EXPECT_TRUE(model.SortCaption().startsWith('*'));
    model.Sort(0, 1);
    EXPECT_EQ(Column(model, 0), (QStringList{"3", "2", "1"}));
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal).toString().startsWith('*')) << "one column is marked";

    model.SetRows({Detected(0, "1", "cron")});
    EXPECT_EQ(Column(model, 1), QStringList{"cron"});
    model.SetRows({});
    model.Sort(2, -1);
    EXPECT_EQ(model.rowCount(), 0);
}

// The day's file read again as it grows, then replaced by a shorter one (a new day's file).
TEST(ListModels, TopListThroughAGrowingAndAReplacedFile) {
    const test::TempFolder folder;
    const fs::path file = folder / "TopList.csv";
    const std::string header = "DATE;PID;PROCESS IMAGE NAME;WS;LOAD;PATH;SYS\r\n";
    const auto line = [](int pid) {
        return "2024.03.01 10:00:00;" + std::to_string(pid) + ";app;100;1.00;/bin/app;40\r\n";
    };
    TopListReader reader;
    TopListModel model(reader);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), TopListModel::ColumnCount);

    test::WriteBytes(file, header + line(1) + line(2));
    ASSERT_TRUE(reader.Load(file));
    model.Reload();
    EXPECT_EQ(Column(model, 2), (QStringList{"1", "2"}));
    test::WriteBytes(file, header + line(1) + line(2) + line(3));
    ASSERT_TRUE(reader.Load(file));
    model.Reload();
    EXPECT_EQ(Column(model, 0), (QStringList{"1", "2", "3"}));
    test::WriteBytes(file, header + line(9));
    ASSERT_TRUE(reader.Load(file));
    model.Reload();
    EXPECT_EQ(Column(model, 2), QStringList{"9"});
}

// Lines added one by one come in as inserted rows; a log started again from a shorter file is a
// reset, whichever of the two the window asks for.
TEST(ListModels, EventLogThroughAppendedLinesAndARestartedLog) {
    const test::TempFolder folder{"tmp"};
    DetectedEventLog log;
    EXPECT_EQ(log.StartEventLog(folder, EncodeDateTime({2026, 12, 15, 10, 30, 0, 0})), std::nullopt);
    EventLogModel model(log, nullptr);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    const auto header = static_cast<int>(DetectedEventLog::HeaderLines().size());
    ASSERT_EQ(model.rowCount(), header);

    log.Append("first");
    log.Append("second");
    model.Grew();
    ASSERT_EQ(model.rowCount(), header + 2);
    EXPECT_EQ(model.index(header + 1, 0).data().toString(), "second");
    model.Grew();
    EXPECT_EQ(model.rowCount(), header + 2) << "nothing new, nothing inserted";

    test::WriteBytes(folder / "tmp" / "Detected.dat", "");
    test::WriteBytes(folder / "tmp" / "DetectedLog.txt", "kept line\r\n");
    EXPECT_EQ(log.StartEventLog(folder, EncodeDateTime({2026, 12, 15, 10, 30, 0, 0})), std::nullopt);
    ASSERT_EQ(log.Lines().size(), 1u);
    model.Grew();
    EXPECT_EQ(Column(model, 0), QStringList{"kept line"});
    log.Append("after");
    model.Reload();
    EXPECT_EQ(Column(model, 0), (QStringList{"kept line", "after"}));
}

}  // namespace
}  // namespace korvane
