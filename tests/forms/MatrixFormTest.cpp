/*
 * Tests for the process-memory graph window and its selection window, over three process bar slots
 * in a temporary folder that holds a csv subfolder. The fixture fills a ProcessBarTable and its
 * ProcessFigures, builds the form with recording services whose shell open always fails, and
 * builds its controls with EnsureBuilt. Tests click controls by object name and read back labels,
 * the bar view's hints and pixels, and the recorded sounds, messages, opened folders and written
 * files. TearDown destroys the form before the table and figures it was built over.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/SoundEffects.h"
#include "views/MatrixForm.h"
#include "views/ProcessBarsView.h"
#include "views/SelectForm.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The graph window over three processes, one of them ended, in a temporary program folder.
struct MatrixFormFixture : ::testing::Test {
    test::TempFolder folder{"csv"};
    ProcessBarTable bars;
    ProcessFigures figures;
    // The second value, 0.5 / 86400, is half a second in days; the status bar later reports it as
    // "00:500".
    FixedClock clock{45000.5, 0.5 / 86400.0};
    test::RecordingServices services;
    std::unique_ptr<TMatrixForm> form;
    // Shortcuts into the recording services' lists.
    std::vector<std::string>& sounds = services.Sounds;
    std::vector<std::string>& messages = services.Messages;
    std::vector<std::string>& opened = services.Opened;

    void SetUp() override {
        AddSlot(100, "bash", 4096, 102400, true);
        // The one ended process; views offering only running processes leave it out.
        AddSlot(200, "sleep", 800, 800, false);
        AddSlot(300, "sshd", 20480, 20480, true);
        // The two active slots' peaks added: 102400 + 20480 = 122880.
        figures.MaxSumKB = 122880;
        figures.TheoreticalMaxKB = 204800;
        // So opening the csv folder after an export fails and "Folder Open Error!" is recorded.
        services.ShellOpenWorks = false;
        form = std::make_unique<TMatrixForm>(bars, figures, PortableFolders(folder), clock,
                                             NumberSeparators{}, services);
        form->EnsureBuilt();
    }
    void TearDown() override { form.reset(); }
    void AddSlot(std::uint32_t pid, const char* name, std::int64_t currentKB, std::int64_t maxKB,
                 bool active) {
        const int slot = bars.CreateBarObjects(pid, name, 45000.0);
        TProcessBar& bar = bars.Slot(slot);
        bar.Active = active;
        bar.CurrentKB = currentKB;
        bar.MaxKB = maxKB;
        // Heights are taken from bytes, so the KB figures are multiplied by 1024.
        bar.CurrentHeight = BarHeight(static_cast<std::uint64_t>(currentKB) * 1024);
        bar.MaxHeight = BarHeight(static_cast<std::uint64_t>(maxKB) * 1024);
        bars.SetPathHint(slot, std::string("/usr/sbin/") + name);
    }
    void Show() {
        form->show();
        // The resize comes after show so the layout is worked out at this size.
        form->resize(900, 500);
        QCoreApplication::processEvents();
    }
    template <class T = QLabel>
    T* Control(const char* name) const {
        return form->findChild<T*>(name);
    }
    std::string Text(const char* label) const { return Control(label)->text().toStdString(); }
};

TEST_F(MatrixFormFixture, ShowingLoadsTheSelectionAndTheLayoutReachesTheControls) {
    // A saved selection of sshd, with the CRLF line ending the window writes.
    std::ofstream(folder / "selected.ini") << "sshd\r\n";
    Show();
    EXPECT_EQ(sounds, std::vector<std::string>{wave::CheckBox});
    EXPECT_TRUE(Control<QTimer>("TimerGraphDraw")->isActive());
    // The bars stand on a baseline 40 px above the bottom of the scroll box.
    EXPECT_EQ(form->BarBaseline(), Control<QWidget>("ScrollBoxBars")->height() - 40);

    form->DrawProcessBars();
    // Only the selected sshd is drawn: its 20480 KB reads "20 MB", and 204800 KB of theoretical
    // maximum reads "200 MB".
    EXPECT_EQ(Text("LabelVisible"), "1");
    EXPECT_EQ(Text("LabelValue"), "20 MB");
    EXPECT_EQ(Text("LabelTMax"), "200 MB");
    EXPECT_EQ(Text("LabelPCache"), "3");
    EXPECT_EQ(Text("StatusBar1Panel0"), " Updating Done: 00:500 [sec:msec]");

    // After RB1, both active processes are drawn and the ended one is not.
    Control<QRadioButton>("RB1")->click();
    form->DrawProcessBars();
    EXPECT_EQ(Text("LabelVisible"), "2");
    EXPECT_EQ(Control<QWidget>("PanelGraph")->width(), 180);

    // The first bar pair: a 100 MB peak (80 px) behind 4 MB now (16 px).
    auto* view = Control<TProcessBarsView>("PaintBoxBars");
    const int baseline = form->BarBaseline();
    // 40 px up lies inside bash's 80 px peak; 200 px up lies above every bar, so no hint.
    EXPECT_EQ(view->HintAt({14, baseline - 40}), "/usr/sbin/bash");
    EXPECT_EQ(view->HintAt({104, baseline - 4}), "/usr/sbin/sshd");
    EXPECT_EQ(view->HintAt({60, baseline - 200}), "");

    const QImage picture = Control<QWidget>("PanelGraph")->grab().toImage();
    // Pixels checked against the colours the bars are painted in.
    EXPECT_EQ(picture.pixelColor(15, baseline - 8), QColor(197, 220, 245));
    EXPECT_EQ(picture.pixelColor(15, baseline - 40), QColor(255, 147, 147));
    EXPECT_EQ(picture.pixelColor(60, baseline - 4), QColor(255, 230, 168));
}

TEST_F(MatrixFormFixture, UpdatePictureShowsFromThePictureFolder) {
    // The program folder holds the pictures, so the update picture can load.
    TMatrixForm withPictures(bars, figures, PortableFolders(KORVANE_PROGRAM_FOLDER), clock,
                             NumberSeparators{}, services);
    // Controls are created only when the window is built.
    EXPECT_EQ(withPictures.findChild<QLabel*>("ImageUpdate"), nullptr) << "built at the first showing";
    withPictures.EnsureBuilt();
    EXPECT_FALSE(withPictures.findChild<QLabel*>("ImageUpdate")->pixmap().isNull());
}

TEST_F(MatrixFormFixture, ResetEmptiesTheTable) {
    Show();
    Control<QRadioButton>("RB1")->click();
    form->DrawProcessBars();
    sounds.clear();
    // The click empties the table, resets the counts and clears the view's layout.
    Control<QPushButton>("BitBtnClearCache")->click();
    EXPECT_TRUE(bars.UsedSlots().empty());
    EXPECT_EQ(Text("LabelVisible"), "0");
    EXPECT_EQ(Text("LabelPCache"), "1");
    EXPECT_TRUE(Control<TProcessBarsView>("PaintBoxBars")->Layout().Items.empty());
    EXPECT_EQ(sounds, std::vector<std::string>{wave::Function});
    EXPECT_EQ(messages, std::vector<std::string>{"Process Cache is successfully cleared!"});
}

TEST_F(MatrixFormFixture, ExportWritesTheFileAndOpensTheFolder) {
    // Export needs no showing; it writes exactly one file into csv.
    Control<QPushButton>("BitBtnSaveCache")->click();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "csv"), fs::directory_iterator()), 1);
    EXPECT_EQ(opened, std::vector<std::string>{(folder / "csv").string()});
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Process Cache saved to CSV\\ folder!", "Folder Open Error!"}));

    // Without the folder the export fails, and says so and why.
    messages.clear();
    opened.clear();
    // With the csv folder gone the file cannot be written.
    fs::remove_all(folder / "csv");
    Control<QPushButton>("BitBtnSaveCache")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Export Failed!\n")) << messages[0];
    EXPECT_NE(messages[0].find("csv"), std::string::npos) << "the reason names the file";
    EXPECT_TRUE(opened.empty());
}

TEST_F(MatrixFormFixture, SelectionWindowAddsRunningNamesAndSavesThem) {
    Show();
    TSelectForm& select = form->SelectForm();
    Control<QPushButton>("BitBtnSelect")->click();
    ASSERT_TRUE(select.isVisible());
    auto* combo = select.findChild<QComboBox*>("MC1");
    // Only the two running processes, bash and sshd, are offered.
    ASSERT_EQ(combo->count(), 2);  // the ended process is not offered
    combo->setCurrentIndex(1);
    // Stopped here so the check below shows Add starting it again.
    Control<QTimer>("TimerGraphDraw")->stop();

    select.findChild<QPushButton*>("BitBtnAdd")->click();
    EXPECT_TRUE(form->IsSelectedProcess("sshd"));
    EXPECT_EQ(select.findChild<QListWidget*>("ListBox1")->currentItem()->text(), "sshd");
    EXPECT_TRUE(Control<QTimer>("TimerGraphDraw")->isActive());

    select.findChild<QPushButton*>("BitBtnSaveClose")->click();
    EXPECT_FALSE(select.isVisible());
    // Read as binary so the CRLF ending is checked as written.
    std::ifstream in(folder / "selected.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sshd\r\n");
    EXPECT_TRUE(messages.empty());
}

// A selection that cannot be written is told, not dropped; the window closes as after a save and
// the list stays in use for the run.
TEST_F(MatrixFormFixture, SelectionThatCannotBeSavedIsTold) {
    // A folder of that name makes writing the file fail.
    fs::create_directory(folder / "selected.ini");  // a folder where the file belongs
    Show();
    TSelectForm& select = form->SelectForm();
    Control<QPushButton>("BitBtnSelect")->click();
    select.findChild<QComboBox*>("MC1")->setCurrentIndex(1);
    select.findChild<QPushButton*>("BitBtnAdd")->click();
    select.findChild<QPushButton*>("BitBtnSaveClose")->click();
    EXPECT_FALSE(select.isVisible());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("The selection could not be saved to selected.ini: ")) << messages[0];
    EXPECT_TRUE(form->IsSelectedProcess("sshd"));
    EXPECT_TRUE(fs::is_directory(folder / "selected.ini"));
}

}  // namespace
}  // namespace korvane
