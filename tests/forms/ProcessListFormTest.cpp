/*
 * Tests the process list window: its table model, sorting, column menu, filter, refresh, and the
 * kill confirmation. The fixture fills a ProcessList with four rows and builds the window over it
 * with recording services. Process identification and termination go through hooks that point at a
 * FakePlatform; two tests switch them to LinuxPlatform with a real forked child. A refresh is
 * always driven as SaveListState, a change to list.Rows, RowsRefilled, then RestoreListState, the
 * order that lets the window keep the selection and the scroll position. Confirmations are
 * answered by a callback queued on the kill window before the action that opens it.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <iterator>

#include "ShownText.h"
#include "common/TextCut.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/ProcParsers.h"
#include "processes/CommandLineText.h"
#include "processes/ProcessSnapshot.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/SoundEffects.h"
#include "views/KillForm.h"
#include "views/ProcessListActions.h"
#include "views/ProcessListColumns.h"
#include "views/ProcessListForm.h"

namespace korvane {
namespace {

// Builds a row with ten cells in column order, leaving the three cells after the path empty. The
// command line goes both into the last cell and into CommandLine, which is why it is copied into
// Cells first and moved only afterwards.
ProcessListRow Row(int number, std::string pid, std::string name, std::string workingSet, std::string path,
                   std::string user = "", std::string commandLine = "") {
    ProcessListRow row;
    row.Cells = {std::to_string(number),
                 std::move(pid),
                 std::move(name),
                 std::move(workingSet),
                 std::move(path),
                 "",
                 "",
                 "",
                 std::move(user),
                 commandLine};
    row.CommandLine = std::move(commandLine);
    return row;
}

// The list window over a Linux-like snapshot (idle 0, kthreadd 2 for the system), shown, with its
// hooks recorded and a confirmation window of the test's own.
struct ProcessListFormFixture : ::testing::Test {
    ProcessList list;
    std::unique_ptr<TKillForm> killWindow;
    test::RecordingServices services;
    std::unique_ptr<TProcessListForm> form;
    // These references into services let the tests read what the window recorded under shorter
    // names.
    std::vector<std::string>& sounds = services.Sounds;
    std::vector<std::string>& messages = services.Messages;
    // Processes are identified and terminated by a fake platform; a test may hand them to a real one.
    FakePlatform fake;
    // References to the services' hooks. SetUp points them at the fake, and a test may point them
    // elsewhere.
    std::function<Result<ProcessIdentity>(ProcessId)>& identify = services.IdentifyWith;
    std::function<Status(const ProcessIdentity&)>& terminate = services.TerminateWith;

    void SetUp() override {
        // Only PIDs 300 and 1200 get start times here. The test on a reused PID changes 300's
        // start time to make the process there a different one.
        fake.StartTimes = {{300, 1000}, {1200, 2000}};
        identify = [this](ProcessId pid) { return fake.IdentifyProcess(pid); };
        terminate = [this](const ProcessIdentity& process) { return fake.TerminateProcess(process); };
        list.Rows = {Row(1, "0", "[idle]", "0", "[System Idle Process]"),
                     Row(2, "2", "kthreadd", "0", "[kernel]"), Row(3, "300", "bash", "4000", "/usr/bin/bash"),
                     Row(4, "1200", "KorvaneFree", "90000", "/opt/k")};
        // The window is given the test's own kill window, so the confirmation it opens is one the
        // test can reach and answer.
        killWindow = std::make_unique<TKillForm>(services);
        form = std::make_unique<TProcessListForm>(list, services, PortableFolders(KORVANE_PROGRAM_FOLDER));
        form->SetKillWindow(killWindow.get());
        // Shown at once, because the window builds its contents only at its first showing, as the
        // test of a never-opened window checks.
        form->show();
    }
    template <class T = QLabel>
    T* Control(const char* name) const {
        return form->findChild<T*>(name);
    }
    QTableView* View() const { return Control<QTableView>("vList"); }
    // Reads column 1, the PID, of the selected rows. Anything other than exactly one selected row
    // reads as "none".
    std::string SelectedPID() const {
        const QModelIndexList rows = View()->selectionModel()->selectedRows(1);
        return rows.size() == 1 ? rows.first().data().toString().toStdString() : std::string("none");
    }
    void SelectPID(const std::string& pid) {
        // selectRow takes a view row while FindRowByPID gives a list row, so the assertion catches
        // any case where the two differ.
        View()->selectRow(list.FindRowByPID(pid));
        ASSERT_EQ(SelectedPID(), pid);
    }
    // Runs action while whatever the confirmation window shows is handled by onConfirm.
    void WhileConfirming(const std::function<void()>& action, const std::function<void()>& onConfirm) {
        // A zero-delay single shot queues onConfirm for the next round of events. When action
        // opens the confirmation and waits in it, onConfirm runs there; otherwise it waits for the
        // next processEvents. With the kill window as context, the call is dropped if that window
        // is destroyed.
        QTimer::singleShot(0, killWindow.get(), onConfirm);
        action();
    }
};

TEST_F(ProcessListFormFixture, ModelPassesTheItemModelTesterThroughARefill) {
    // From here on the tester checks every model signal and fails fatally, so the refill below
    // must change the model consistently.
    QAbstractItemModelTester tester(View()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(View()->model()->rowCount(), 4);
    EXPECT_EQ(View()->model()->headerData(3, Qt::Horizontal).toString(), "WORK. SET [KB]");
    list.Rows.push_back(Row(5, "77", "x", "1", "/x"));
    // Tells the window that list.Rows has changed; the row count and the total label follow.
    form->RowsRefilled();
    EXPECT_EQ(View()->model()->rowCount(), 5);
    EXPECT_EQ(Control("LabelTotal")->text(), "5") << "the total follows every refill, shown or not";
}

TEST_F(ProcessListFormFixture, HeaderClickSortsAndNamesTheColumnWithItsPicture) {
    EXPECT_EQ(Control("LabelSortedBy")->text(), "WORK. SET [KB]");
    const QImage descending = Control("ImageSort")->pixmap().toImage();
    ASSERT_FALSE(descending.isNull());

    QHeaderView* header = View()->horizontalHeader();
    // The click lands 5 pixels inside the PID title, column 1, at half the header's height.
    const QPoint pidTitle(header->sectionViewportPosition(1) + 5, header->height() / 2);
    // The first click sorts by PID ascending, putting 1200 last of four with a different picture.
    // The second click reverses the order and brings back the descending picture.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, pidTitle);
    EXPECT_EQ(Control("LabelSortedBy")->text(), "PID");
    EXPECT_EQ(View()->model()->index(3, 1).data().toString(), "1200");
    EXPECT_NE(Control("ImageSort")->pixmap().toImage(), descending);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, pidTitle);
    EXPECT_EQ(View()->model()->index(0, 1).data().toString(), "1200");
    EXPECT_EQ(Control("ImageSort")->pixmap().toImage(), descending);
}

// Sorting by a column far to the right keeps the view where it is, and the CPU figure says what
// it is a share of.
TEST_F(ProcessListFormFixture, SortingKeepsTheColumnsInView) {
    // A 600 by 400 window is narrower than the columns, so the horizontal bar has room to scroll.
    form->resize(600, 400);
    QCoreApplication::processEvents();
    SelectPID("300");
    QScrollBar* horizontal = View()->horizontalScrollBar();
    horizontal->setValue(horizontal->maximum());
    const int right = horizontal->value();
    ASSERT_GT(right, 0) << "the columns are wider than the window";
    for (int click = 0; click < 2; ++click) {
        // Each emitted click sorts by the CPU column, once in each direction. Neither the scroll
        // position nor the selected PID may change.
        emit View()->horizontalHeader()->sectionClicked(ProcessListCpuColumn);
        EXPECT_EQ(horizontal->value(), right) << click;
        EXPECT_EQ(SelectedPID(), "300");
    }
    EXPECT_EQ(View()->model()->headerData(ProcessListCpuColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
              ProcessListCpuHint);
}

// The header's menu hides and shows columns, and the choice is there again at the next run.
TEST_F(ProcessListFormFixture, TheHeaderMenuHidesColumnsForTheNextRunToo) {
    // A temporary folder of its own keeps the saved column choice, which the second window reads
    // back.
    test::TempFolder folder;
    auto first = std::make_unique<TProcessListForm>(list, services, PortableFolders(folder));
    // Lets the hidden window be searched for its menu and view without showing it.
    first->EnsureBuilt();
    auto actions = [](TProcessListForm& window) { return window.findChild<QMenu*>("ColumnMenu")->actions(); };
    // One action per column in column order, so the column constants index the actions.
    ASSERT_EQ(actions(*first).size(), ProcessListColumnCount);
    EXPECT_EQ(actions(*first)[ProcessListUserColumn]->text(), "USER");
    actions(*first)[ProcessListUserColumn]->setChecked(false);
    // Hiding and then showing the path leaves it visible, so only the user column stays hidden.
    actions(*first)[ProcessListPathColumn]->setChecked(false);
    actions(*first)[ProcessListPathColumn]->setChecked(true);
    auto* firstView = first->findChild<QTableView*>("vList");
    EXPECT_TRUE(firstView->isColumnHidden(ProcessListUserColumn));
    EXPECT_FALSE(firstView->isColumnHidden(ProcessListPathColumn));
    first.reset();

    // A second window over the same folder finds the user column still hidden and its action
    // unchecked.
    TProcessListForm second(list, services, PortableFolders(folder));
    second.EnsureBuilt();
    auto* view = second.findChild<QTableView*>("vList");
    EXPECT_TRUE(view->isColumnHidden(ProcessListUserColumn));
    EXPECT_FALSE(actions(second)[ProcessListUserColumn]->isChecked());
    // Unchecking every action would hide all columns. One column stays shown, the command line,
    // and its action is checked again.
    for (QAction* action : actions(second)) action->setChecked(false);
    int shown = 0;
    for (int column = 0; column < ProcessListColumnCount; ++column)
        shown += view->isColumnHidden(column) ? 0 : 1;
    EXPECT_EQ(shown, 1) << "the last column in view stays";
    EXPECT_TRUE(actions(second)[ProcessListCommandLineColumn]->isChecked());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProcessListFormFixture, RefreshKeepsTheSelectedProcessWhereverItsRowMoved) {
    // With the selection saved before the refill, PID 300 is selected again after it, and the
    // title and total count the five new rows.
    SelectPID("300");
    form->SaveListState();
    list.Rows = {Row(1, "0", "[idle]", "0", "[x]"), Row(2, "2", "kthreadd", "0", "[y]"),
                 Row(3, "300", "bash", "4000", "/usr/bin/bash"), Row(4, "900", "big", "100000", "/big"),
                 Row(5, "901", "bigger", "200000", "/bigger")};
    form->RowsRefilled();
    form->RestoreListState();
    EXPECT_EQ(SelectedPID(), "300");
    EXPECT_EQ(list.FindRowByPID("300"), 2);
    EXPECT_EQ(form->windowTitle(), "Korvane - Snapshot of 5 running processes");
    EXPECT_EQ(Control("LabelTotal")->text(), "5");

    // Nothing selected: the idle process is selected after the refresh.
    View()->clearSelection();
    form->SaveListState();
    form->RowsRefilled();
    form->RestoreListState();
    EXPECT_EQ(SelectedPID(), "0");
}

TEST_F(ProcessListFormFixture, RefreshKeepsTheScrollPosition) {
    list.Rows.clear();
    // 300 rows with PIDs 1000 to 1299 and falling work sets make the list tall enough to scroll
    // past 150.
    for (int i = 0; i < 300; ++i)
        list.Rows.push_back(Row(i + 1, std::to_string(1000 + i), "p", std::to_string(300 - i), "/p"));
    form->RowsRefilled();
    form->resize(600, 400);
    QCoreApplication::processEvents();
    QScrollBar* vertical = View()->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 150);
    vertical->setValue(120);
    SelectPID("1125");

    form->SaveListState();
    std::swap(list.Rows[0], list.Rows[299]);  // the snapshot gives a new order
    // Even after the order changes, the restore puts the bar back at 120 and keeps PID 1125
    // selected.
    form->RowsRefilled();
    form->RestoreListState();
    EXPECT_EQ(vertical->value(), 120);
    EXPECT_EQ(SelectedPID(), "1125");
}

TEST_F(ProcessListFormFixture, DeleteOnASystemProcessOpensNoConfirmation) {
    // PIDs 0 and 2 are this list's system processes. Delete on either must not open the
    // confirmation, so the queued check finds the kill window hidden.
    for (const char* pid : {"0", "2"}) {
        SelectPID(pid);
        bool confirmationShown = false;
        WhileConfirming([&] { QTest::keyClick(View(), Qt::Key_Delete); },
                        [&] {
                            confirmationShown = killWindow->isVisible();
                            killWindow->reject();
                        });
        // With no confirmation open to run it, the queued check runs here.
        QCoreApplication::processEvents();
        EXPECT_FALSE(confirmationShown) << pid;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProcessListFormFixture, KillNowRefusesTheMonitorItselfAndStaysOpenWithAutoRefreshOff) {
    // PID 1200 is the row the window refuses to kill, with the message checked below.
    SelectPID("1200");
    bool autoRefreshDuring = true;
    bool openAfterRefusal = false;
    WhileConfirming([&] { Control<QPushButton>("BitBtnKillProcess")->click(); },
                    [&] {
                        // Auto refresh must be off in both the list and the check box while the
                        // confirmation is open, and back on after it closes.
                        autoRefreshDuring =
                            list.AutoRefresh || Control<QCheckBox>("CheckBoxUpdate")->isChecked();
                        killWindow->findChild<QPushButton*>("BitBtnKillProcess")->click();
                        openAfterRefusal = killWindow->isVisible();
                        killWindow->findChild<QPushButton*>("BitBtnCancel")->click();
                    });
    EXPECT_FALSE(autoRefreshDuring);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(messages, std::vector<std::string>{"Sorry but you cannot kill this Great process :)"});
    EXPECT_TRUE(list.AutoRefresh);
    EXPECT_TRUE(Control<QCheckBox>("CheckBoxUpdate")->isChecked());
    EXPECT_EQ(sounds, (std::vector<std::string>{wave::Click, wave::Function, wave::Click}));
}

TEST_F(ProcessListFormFixture, KillNowEndsARealChildProcess) {
    // The child replaces itself with sleep 60. If exec fails, _exit(127) ends the child at once
    // without running the parent's cleanup.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    // For this test the hooks identify and terminate through the real platform.
    LinuxPlatform platform;
    identify = [&platform](ProcessId pid) { return platform.IdentifyProcess(pid); };
    terminate = [&platform](const ProcessIdentity& process) { return platform.TerminateProcess(process); };
    list.Rows.push_back(Row(5, std::to_string(child), "sleep", "1", "/bin/sleep"));
    form->RowsRefilled();
    SelectPID(std::to_string(child));

    WhileConfirming([&] { Control<QPushButton>("BitBtnKillProcess")->click(); },
                    [&] { killWindow->findChild<QPushButton*>("BitBtnKillProcess")->click(); });
    int status = 0;
    // waitpid reaps the child, and its status shows that SIGKILL ended it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(messages, std::vector<std::string>{"The selected process is successfully killed!"});
    EXPECT_FALSE(killWindow->isVisible());
}

TEST_F(ProcessListFormFixture, TheConfirmationShowsTheProcessNameAsItIs) {
    // Each hostile name replaces bash's name cell in turn. The confirmation's LabelName must show
    // it as plain text, with CR and LF each shown as a space.
    for (const QString& name : test::HostileNames) {
        list.Rows[static_cast<std::size_t>(list.FindRowByPID("300"))].Cells[ProcessListNameColumn] =
            name.toStdString();
        form->RowsRefilled();
        SelectPID("300");
        QString shown;
        WhileConfirming([&] { Control<QPushButton>("BitBtnKillProcess")->click(); },
                        [&] {
                            shown = test::ShownText(*killWindow->findChild<QLabel*>("LabelName"));
                            killWindow->findChild<QPushButton*>("BitBtnCancel")->click();
                        });
        // Markup shows as it is; a line break shows as a space, so the name keeps to its line.
        EXPECT_EQ(shown.toStdString(), QString(name).replace('\r', ' ').replace('\n', ' ').toStdString());
    }
    // Every label of the kill window uses plain text, so none can read a name as markup.
    for (const QLabel* label : killWindow->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(ProcessListFormFixture, RefreshAndUpdatePicturesShow) {
    EXPECT_FALSE(Control("ImageRefresh")->pixmap().isNull());
    EXPECT_FALSE(Control("ImageUpdate")->pixmap().isNull());
}

TEST_F(ProcessListFormFixture, RowsAreAsHighAsTheFontWithASmallMargin) {
    // The row height is the font's line height plus a 4-pixel margin.
    EXPECT_EQ(View()->rowHeight(0), View()->fontMetrics().height() + 4);
}

// The confirmation stays open while the cycle runs on; the process chosen may end meanwhile and
// its PID go to another process, which "Kill now" must leave alone.
TEST_F(ProcessListFormFixture, KillNowRefusesWhenThePIDNowBelongsToAnotherProcess) {
    SelectPID("300");
    WhileConfirming([&] { Control<QPushButton>("BitBtnKillProcess")->click(); },
                    [&] {
                        fake.StartTimes[300] = 1500;  // bash ended; a newer process took PID 300
                        killWindow->findChild<QPushButton*>("BitBtnKillProcess")->click();
                    });
    // The changed start time marks PID 300 as another process now, so nothing is terminated and
    // both messages follow.
    EXPECT_TRUE(fake.Terminated.empty());
    EXPECT_EQ(messages,
              (std::vector<std::string>{ProcessNoLongerRunningText, "Cannot kill the selected process!"}));

    messages.clear();
    fake.StartTimes.erase(300);  // ended before its row was chosen: nothing to identify
    WhileConfirming([&] { Control<QPushButton>("BitBtnKillProcess")->click(); },
                    [&] {
                        // A process that appears at PID 300 after the confirmation opened is still
                        // refused.
                        fake.StartTimes[300] = 1600;
                        killWindow->findChild<QPushButton*>("BitBtnKillProcess")->click();
                    });
    EXPECT_TRUE(fake.Terminated.empty());
    EXPECT_EQ(messages,
              (std::vector<std::string>{ProcessNoLongerRunningText, "Cannot kill the selected process!"}));

    messages.clear();
    // The start time of 1600 is now the same at choosing and at confirming, so the kill goes
    // through and PID 300 is terminated.
    WhileConfirming([&] { Control<QPushButton>("BitBtnKillProcess")->click(); },
                    [&] { killWindow->findChild<QPushButton*>("BitBtnKillProcess")->click(); });
    EXPECT_EQ(fake.Terminated, std::vector<ProcessId>{300});
    EXPECT_EQ(messages, std::vector<std::string>{"The selected process is successfully killed!"});
}

TEST_F(ProcessListFormFixture, FilterKeepsTheMatchingRowsAsTheUserTypesAndEscapeClearsIt) {
    // Gives bash a user and a command line. Typing "LOGIN" matches "--login" only in the command
    // line, so matching ignores case and reaches that column.
    list.Rows[static_cast<std::size_t>(list.FindRowByPID("300"))] =
        Row(3, "300", "bash", "4000", "/usr/bin/bash", "alice", "-bash --login");
    form->RowsRefilled();
    SelectPID("300");
    auto* filter = Control<QLineEdit>("ModEditFilter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(Control("LabelFilter")->text(), "Filter:");

    // Each typed character filters at once: one row remains, and the total shows the shown and
    // full counts.
    QTest::keyClicks(filter, "LOGIN");
    EXPECT_EQ(View()->model()->rowCount(), 1);
    EXPECT_EQ(Control("LabelTotal")->text(), "1 of 4");
    EXPECT_EQ(SelectedPID(), "300") << "the selected process stays selected";

    // A refill while the filter is set keeps filtering the new rows.
    list.Rows.push_back(Row(5, "301", "bash", "10", "/usr/bin/bash", "bob", "bash --login"));
    form->RowsRefilled();
    EXPECT_EQ(View()->model()->rowCount(), 2);
    EXPECT_EQ(Control("LabelTotal")->text(), "2 of 5");

    filter->clear();
    // A filter matching nothing leaves no rows, and the total still counts all five.
    QTest::keyClicks(filter, "no such process");
    EXPECT_EQ(View()->model()->rowCount(), 0);
    EXPECT_EQ(Control("LabelTotal")->text(), "0 of 5");

    // Escape clears the text and brings every row back, and the total drops its "of" part.
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(View()->model()->rowCount(), 5);
    EXPECT_EQ(Control("LabelTotal")->text(), "5");
}

// The view shows only some rows: every action must act on the row the user sees selected.
TEST_F(ProcessListFormFixture, ActionsOnAFilteredListActOnTheRowShown) {
    // "korvane" leaves only PID 1200 at view row 0. The refusal message shows the action used that
    // shown row rather than row 0 of the full list, PID 0.
    QTest::keyClicks(Control<QLineEdit>("ModEditFilter"), "korvane");
    ASSERT_EQ(View()->model()->rowCount(), 1);
    View()->selectRow(0);
    EXPECT_EQ(SelectedPID(), "1200");
    WhileConfirming([&] { Control<QPushButton>("BitBtnKillProcess")->click(); },
                    [&] {
                        killWindow->findChild<QPushButton*>("BitBtnKillProcess")->click();
                        killWindow->findChild<QPushButton*>("BitBtnCancel")->click();
                    });
    EXPECT_EQ(messages, std::vector<std::string>{"Sorry but you cannot kill this Great process :)"});
}

TEST_F(ProcessListFormFixture, TheCommandLineHintHoldsTheWholeTextAsItIs) {
    EXPECT_EQ(View()->model()->headerData(ProcessListCpuColumn, Qt::Horizontal).toString(), "CPU [%]");
    EXPECT_EQ(View()->model()->headerData(ProcessListUserColumn, Qt::Horizontal).toString(), "USER");
    EXPECT_EQ(View()->model()->headerData(ProcessListCommandLineColumn, Qt::Horizontal).toString(),
              "COMMAND LINE");
    // Each hostile text becomes bash's command line in turn. The hint, read as plain text when it
    // might be rich text, must equal the text exactly.
    for (const QString& text : test::HostileNames) {
        list.Rows[static_cast<std::size_t>(list.FindRowByPID("300"))] =
            Row(3, "300", "bash", "4000", "/usr/bin/bash", "alice", text.toStdString());
        form->RowsRefilled();
        const QModelIndex cell =
            View()->model()->index(list.FindRowByPID("300"), ProcessListCommandLineColumn);
        const QString hint = cell.data(Qt::ToolTipRole).toString();
        EXPECT_EQ(Qt::mightBeRichText(hint) ? QTextDocumentFragment::fromHtml(hint).toPlainText() : hint,
                  text);
    }
    EXPECT_FALSE(View()->model()->index(0, ProcessListCommandLineColumn).data(Qt::ToolTipRole).isValid())
        << "no command line, no hint of its own";
}

TEST_F(ProcessListFormFixture, DetailsAreWantedOnlyWhileTheWindowIsShown) {
    // WindowVisible follows showing and hiding. FillWanted, cleared while the window is hidden, is
    // set again when it is shown.
    EXPECT_TRUE(list.WindowVisible);
    form->hide();
    EXPECT_FALSE(list.WindowVisible);
    list.FillWanted = false;
    form->show();
    EXPECT_TRUE(list.WindowVisible);
    EXPECT_TRUE(list.FillWanted) << "rows not built while hidden are asked for";
}

// A window never opened is built at its first showing, with the scan buttons an antivirus product
// detected at start asked for, and the rows of the latest snapshot.
TEST_F(ProcessListFormFixture, AWindowNeverOpenedShowsTheScanButtonsAndRowsWhenItFirstOpens) {
    // Built but never shown: the scan buttons and a refresh are asked for before any table exists,
    // and the first showing applies both.
    TProcessListForm hidden(list, services, PortableFolders(KORVANE_PROGRAM_FOLDER));
    hidden.ShowScanButtons();
    hidden.SaveListState();
    hidden.RowsRefilled();
    hidden.RestoreListState();
    EXPECT_EQ(hidden.findChild<QTableView*>(), nullptr) << "nothing is built before the first showing";

    hidden.show();
    EXPECT_TRUE(hidden.findChild<QPushButton*>("BitBtnScan")->isVisible());
    EXPECT_TRUE(hidden.findChild<QPushButton*>("BitBtnScanMem")->isVisible());
    EXPECT_EQ(hidden.findChild<QTableView*>("vList")->model()->rowCount(), 4);
    hidden.hide();
}

// The CPU time of pid in clock ticks, 0 when it cannot be read.
std::uint64_t CpuTimeOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The stat text is parsed as a whole, and a failed parse gives 0.
    const auto stat = ParseProcessStat(text);
    return stat ? stat->CpuTime : 0;
}

TEST_F(ProcessListFormFixture, ABusyChildShowsItsCpuShareAndTheTestsUserAndCommandLine) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) __asm__ volatile("");  // busy, and kept by the compiler
    }
    // Kills and reaps the busy child whenever the test returns, including after a failed assertion
    // returns early.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{child};

    const test::TempFolder folder{"csv", "tmp"};
    LinuxPlatform platform;
    SystemClock clock;
    Settings options;
    RecordingSeams seams;
    ProcessBarTable bars;
    ProcessFigures figures;
    // A real snapshot over the real platform fills list with this machine's processes, the child
    // among them.
    ProcessSnapshot snapshot(platform, clock, NumberSeparators{".", ","}, folder, options, seams, bars, list,
                             figures);
    // The first pass gives a baseline for CPU shares. The second pass comes after the child has
    // used at least 5 more ticks, so its share is above zero.
    snapshot.RefreshProcessSnapshot(false, {8 * 1024 * 1024, 40});
    // Until the child has run for a few clock ticks since the first pass.
    const std::uint64_t before = CpuTimeOf(child);
    // Waits at most 2000 rounds of 5 ms, 10 s, for those 5 ticks.
    for (int wait = 0; wait < 2000 && CpuTimeOf(child) < before + 5; ++wait) ::usleep(5000);
    snapshot.RefreshProcessSnapshot(false, {8 * 1024 * 1024, 40});
    form->RowsRefilled();

    const int row = list.FindRowByPID(std::to_string(child));
    ASSERT_GE(row, 0);
    const auto cell = [&](int column) { return View()->model()->index(row, column).data().toString(); };
    EXPECT_GT(cell(ProcessListCpuColumn).toDouble(), 0.0) << cell(ProcessListCpuColumn).toStdString();
    // The child runs as the test's user. Its user name is expected, or the numeric uid when no
    // passwd entry exists.
    const passwd* user = ::getpwuid(::getuid());
    EXPECT_EQ(cell(ProcessListUserColumn).toStdString(), user ? user->pw_name : std::to_string(::getuid()));
    // The child is a fork of the test, so its command line is the test's own, read from
    // /proc/self/cmdline and converted the same way.
    std::ifstream own("/proc/self/cmdline");
    std::string commandLine =
        CommandLineText(std::string((std::istreambuf_iterator<char>(own)), std::istreambuf_iterator<char>()));
    EXPECT_EQ(list.Rows[static_cast<std::size_t>(row)].CommandLine, commandLine);
    // The cell shows the command line cut to CommandLineCellMaxBytes with an ellipsis, while the
    // row keeps it whole.
    CutWithEllipsis(commandLine, CommandLineCellMaxBytes);
    EXPECT_EQ(cell(ProcessListCommandLineColumn).toStdString(), commandLine);
}

}  // namespace
}  // namespace korvane
