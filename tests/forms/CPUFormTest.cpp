/*
 * Tests the CPU window over CPU statistics and a CPU log fed by a fake machine, with options kept
 * in a Settings object and every outside effect routed through recording services. Each test
 * drives the window's controls by object name. It then checks how the statistics, the log
 * threshold, the options and the recorded sounds, status lines, messages and opened files changed.
 * The selector lists "CPU 1" at index 0, "CPU 2" at index 1 and "CPU ALL" at index 2, which the
 * fixture's selected index starts on. The CoreSelected signal is recorded separately, so a choice
 * made by the user can be told apart from one made by code.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "cpu/CPUForm.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "ui/Shape.h"
#include "ui/SoundEffects.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The CPU window over a two-core machine whose every instance is half busy, its log in a temporary
// program folder, with every hook recorded.
struct CPUFormFixture : ::testing::Test {
    test::TempFolder folder{"tmp"};
    FakePlatform platform;
    std::unique_ptr<CpuSampler> sampler;
    std::unique_ptr<CpuStatistics> cpu;
    std::unique_ptr<CpuLog> log;
    Settings options;
    std::unique_ptr<TCPUForm> form;

    test::RecordingServices services;
    std::vector<std::string>& sounds = services.Sounds;
    std::vector<int> coresSelected;
    std::vector<std::string>& statusLines = services.StatusLines;
    std::vector<std::string>& messages = services.StandardMessages;
    bool& shellOpenWorks = services.ShellOpenWorks;
    std::vector<std::string>& opened = services.Opened;

    void SetUp() override {
        platform.Processors = 2;
        // Every sample advances all three entries by 50 and 100 over the one before, so every
        // interval between samples has the same 50-to-100 ratio.
        for (std::uint64_t s = 0; s < 100; ++s)
            platform.ProcessorSamples.push_back(
                ProcessorTimes{{{s * 50, s * 100}, {s * 50, s * 100}, {s * 50, s * 100}}});
        sampler = std::make_unique<CpuSampler>(platform);
        // Takes the first scripted sample before the statistics are built over the sampler.
        sampler->SampleProcessorTimes();
        cpu = std::make_unique<CpuStatistics>(*sampler, NumberSeparators{".", ","});
        cpu->SetProcessorCount(platform.Processors);
        log = std::make_unique<CpuLog>(folder, platform, NumberSeparators{".", ","});

        form = std::make_unique<TCPUForm>(*cpu, *log, options, services);
        // Records each index the form emits, so a test can tell a user's choice from a selection
        // made by code.
        QObject::connect(form.get(), &TCPUForm::CoreSelected,
                         [this](int index) { coresSelected.push_back(index); });
        // Fills the selector before the first showing, starting on the statistics' own selected
        // item.
        form->FillSelector(cpu->SelectorItems(), cpu->SelectedIndex());
        form->show();
    }
    // services and the vectors bound to it are declared after form and would otherwise be
    // destroyed first, so the form is destroyed here while they still exist.
    void TearDown() override { form.reset(); }
    template <class T = QLabel>
    T* Control(const char* name) const {
        return form->findChild<T*>(name);
    }
    QString Text(const char* label) const { return Control(label)->text(); }
    void Click(const char* button) const { Control<QPushButton>(button)->click(); }
};

// The start and the main window's selector fill a window that was never opened; it is built at its
// first showing and shows what they gave it.
TEST_F(CPUFormFixture, AWindowNeverOpenedShowsTheProcessorAndSelectorWhenItFirstOpens) {
    options.CheckBoxCPULog = true;
    // A second window that is never shown, separate from the fixture's shown form.
    TCPUForm hidden(*cpu, *log, options, services);
    hidden.SetProcessorTexts({"TEST CPU @ 3.00 GHz", "family 6 | Vendor"});
    hidden.FillSelector(cpu->SelectorItems(), 0);
    hidden.SelectCore(1);
    hidden.ShowOptions();
    hidden.ShowRecordCount(3);
    // No child widgets exist yet, so every earlier call has to be stored and applied at the first
    // showing.
    EXPECT_EQ(hidden.findChild<QComboBox*>(), nullptr) << "nothing is built before the first showing";

    hidden.show();
    const auto text = [&hidden](const char* name) { return hidden.findChild<QLabel*>(name)->text(); };
    auto* selector = hidden.findChild<QComboBox*>("MCCPUSelect");
    // Three items: both cores and the all-cores entry.
    ASSERT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->currentText(), "CPU 2");
    EXPECT_EQ(text("LabelSelectedCore"), "CPU 2");
    EXPECT_EQ(text("LabelCPUName"), "TEST CPU @ 3.00 GHz");
    EXPECT_EQ(text("LabelCPUName2"), "family 6 | Vendor");
    EXPECT_TRUE(hidden.findChild<QCheckBox*>("CheckBoxCPULog")->isChecked());
    // SelectCore called from code does not emit CoreSelected.
    EXPECT_TRUE(coresSelected.empty());
    hidden.hide();
}

TEST_F(CPUFormFixture, ResetStatClearsOnlyTheSelectedItem) {
    // One step on item 0, then two on item 2, so item 2's current band counts 2 and item 0's
    // counts 1.
    cpu->Select(0);
    cpu->RunCpuStep();
    cpu->Select(2);
    cpu->RunCpuStep();
    cpu->RunCpuStep();
    const int band = CpuBandOf(cpu->CoreCpuUsage);
    ASSERT_EQ(cpu->Bands().Cell(band, 2).Count, 2);

    Click("BitBtnResetStat");
    // Every band of the selected item is zeroed, while item 0's count is left at 1.
    for (int b = 0; b < CpuBandCount; ++b) EXPECT_EQ(cpu->Bands().Cell(b, 2).Count, 0) << b;
    EXPECT_EQ(cpu->Bands().Cell(band, 0).Count, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{wave::Function});
}

TEST_F(CPUFormFixture, ResetMaxZeroesTheMaximum) {
    cpu->RunCpuStep();
    ASSERT_GT(cpu->MaxCoreCpuUsage, 0.0);
    Click("BitBtnResetMax");
    EXPECT_EQ(cpu->MaxCoreCpuUsage, 0.0);
    EXPECT_EQ(sounds, std::vector<std::string>{wave::Function});
}

TEST_F(CPUFormFixture, ChoosingACoreHereIsReportedAndFollowingTheMainWindowIsNot) {
    auto* selector = Control<QComboBox>("MCCPUSelect");
    ASSERT_EQ(selector->currentText(), "CPU ALL");
    EXPECT_EQ(Text("LabelSelectedCore"), "CPU ALL");

    // Key_Up moves from "CPU ALL" at index 2 to index 1, which is emitted as 1.
    QTest::keyClick(selector, Qt::Key_Up);
    EXPECT_EQ(coresSelected, std::vector<int>{1});
    EXPECT_EQ(sounds, std::vector<std::string>{wave::CheckBox});
    EXPECT_EQ(Text("LabelSelectedCore"), "CPU 2");
    EXPECT_EQ(Text("LabelCore"), "CPU 2");

    // Following the main window moves the selector and labels without emitting CoreSelected.
    form->SelectCore(0);
    EXPECT_EQ(selector->currentText(), "CPU 1");
    EXPECT_EQ(Text("LabelCore"), "CPU 1");
    EXPECT_EQ(coresSelected, std::vector<int>{1});
}

TEST_F(CPUFormFixture, StatisticsReachTheLabelsAndTheMarkerSitsUnderTheMostFrequentBand) {
    for (int i = 0; i < 3; ++i) cpu->RunCpuStep();
    const CpuWindowView view = cpu->RankForWindow(CpuBandOf(cpu->CoreCpuUsage));
    form->ShowStatistics(view);
    EXPECT_EQ(Text("LabelCPU").toStdString(), view.LabelCPU);
    EXPECT_EQ(Text("LabelMax").toStdString(), view.LabelMax);
    const char* percentLabels[] = {"LabelInt0", "LabelInt1", "LabelInt2", "LabelInt3", "LabelInt4"};
    for (int b = 0; b < CpuBandCount; ++b) {
        EXPECT_EQ(Text(percentLabels[b]).toStdString(), view.LabelInt[b]) << b;
        // Only the current band's square is highlighted; all the others stay white.
        const QColor expected = b == view.CurrentBand ? QColor(155, 215, 239) : QColor(Qt::white);
        EXPECT_EQ(Control<TShape>(("ShapeT" + std::to_string(b)).c_str())->brushColor(), expected) << b;
    }

    // Every position the statistics give the marker is centred under its band's square.
    const int signLefts[] = {185, 256, 328, 398, 470};
    // For each band the marker is placed at the given left edge, and its centre must fall within
    // one pixel of that band square's centre.
    auto* sign = Control<TShape>("ShapeSign");
    for (int b = 0; b < CpuBandCount; ++b) {
        CpuWindowView moved = view;
        moved.MostFrequentBand = b;
        moved.ShapeSignLeft = signLefts[b];
        form->ShowStatistics(moved);
        EXPECT_EQ(sign->x(), signLefts[b]);
        EXPECT_NEAR(sign->geometry().center().x(),
                    Control<TShape>(("ShapeT" + std::to_string(b)).c_str())->geometry().center().x(), 1)
            << b;
    }
}

TEST_F(CPUFormFixture, LogSwitchAndThresholdListKeepTheOptions) {
    // The threshold list starts on its 90 entry, which matches the log's threshold.
    EXPECT_EQ(Control<QComboBox>("ModComboCPULog")->currentText(), "90");
    EXPECT_EQ(log->Threshold(), 90.0);
    EXPECT_EQ(Text("StatusBar1Panel0"), "File: CPULog.txt");
    EXPECT_EQ(Text("StatusBar1Panel1"), "0 records");

    // Key_Up moves to index 7, whose text is 80; index 2 shows 30 further down.
    QTest::keyClick(Control<QComboBox>("ModComboCPULog"), Qt::Key_Up);
    EXPECT_EQ(options.ModComboCPULog, 7);
    EXPECT_EQ(log->Threshold(), 80.0);

    Control<QCheckBox>("CheckBoxCPULog")->click();
    EXPECT_TRUE(options.CheckBoxCPULog);
    Control<QCheckBox>("CheckBoxCPULog")->click();
    EXPECT_FALSE(options.CheckBoxCPULog);
    // Each switch writes one status line naming the selected item, here "CPU ALL".
    EXPECT_EQ(statusLines, (std::vector<std::string>{"Logging of CPU ALL has been started!",
                                                     "Logging of CPU ALL has been stopped!"}));

    // Options read later from the settings files reach the controls.
    options.CheckBoxCPULog = true;
    options.ModComboCPULog = 2;
    form->ShowOptions();
    EXPECT_TRUE(Control<QCheckBox>("CheckBoxCPULog")->isChecked());
    EXPECT_EQ(Control<QComboBox>("ModComboCPULog")->currentText(), "30");
}

TEST_F(CPUFormFixture, OpenLogOpensAnExistingLogAndTellsAFailure) {
    // No log file exists yet, so nothing is opened and no message is shown.
    Click("BitBtnOpenLog");
    EXPECT_TRUE(opened.empty());

    // The temporary stream writes the file and closes it at the end of the statement.
    std::ofstream(folder / "tmp" / "CPULog.txt") << "x\r\n";
    Click("BitBtnOpenLog");
    EXPECT_EQ(opened, std::vector<std::string>{(folder / "tmp" / "CPULog.txt").string()});
    EXPECT_TRUE(messages.empty());

    // The recorded shell-open now reports failure, which the window turns into an error message.
    shellOpenWorks = false;
    Click("BitBtnOpenLog");
    EXPECT_EQ(messages, std::vector<std::string>{"File Open Error!"});
}

}  // namespace
}  // namespace korvane
