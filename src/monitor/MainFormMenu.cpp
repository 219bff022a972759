/*
 * Wires the main window's menu buttons, timers and picture controls to their actions, and keeps
 * the buttons in step with the MainMenu object `menu`. Pointer events, the always-visible option
 * and TimerBtnAutoHide all feed `menu`. Each handler then ends in ShowMenu, which rereads the
 * menu's getters to set visibility, enabled state and the "tag" property, and starts or stops the
 * hide timer. Pause and resume drive TimerDraw. The stress test drives TimerDebug and `stress`,
 * moving a bug picture on each tick, and TimerAnimate slides one of four pictures.
 */
#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "common/Utf8Path.h"
#include "monitor/Animations.h"
#include "monitor/GraphOptions.h"
#include "monitor/MainForm.h"
#include "ui/CommonTexts.h"
#include "ui/GraphSnapshot.h"
#include "ui/Pictures.h"
#include "ui/ProductPages.h"
#include "ui/Shape.h"
#include "ui/SoundEffects.h"
#include "ui/StatusMessages.h"
#include "ui_MainForm.h"
#include "views/MatrixForm.h"
#include "views/ProcessListForm.h"
#include "views/TopProcForm.h"

// The main window's menu and what its buttons do: side windows, folders, pause and resume, the
// stress test, the animations and the graph's display options.
namespace korvane {
namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// These are the thirteen single buttons, whose visibility follows only the open state. withPairs
// adds the play/pause and start/stop test pairs, which ShowMenu sets one by one because each pair
// shows at most one button.
std::vector<QToolButton*> TMainForm::MenuButtons(bool withPairs) const {
    std::vector<QToolButton*> buttons{ui->BitBtnMinimize,  ui->BitBtnSettings,    ui->BitBtnAbout,
                                      ui->BitBtnProcList,  ui->BitBtnClose,       ui->BitBtnCSV,
                                      ui->BitBtnImg,       ui->BitBtnTopProcList, ui->BitBtnLog,
                                      ui->BitBtnProcGraph, ui->BitBtnCopy,        ui->BitBtnDetected,
                                      ui->BitBtnCPU};
    if (withPairs)
        buttons.insert(buttons.end(),
                       {ui->BitBtnPlay, ui->BitBtnPause, ui->BitBtnStartTest, ui->BitBtnStopTest});
    return buttons;
}

// The order is the track index: StartRandomAnimation indexes it by choice.Track, and
// TimerAnimateTimer pairs it with AnimationTracks by position.
std::array<QLabel*, 4> TMainForm::AnimationImages() const {
    return {ui->ImageAB, ui->ImageAB2, ui->ImageAB3, ui->ImageAB4};
}

// A menu button that plays the menu sound before its action.
void TMainForm::MenuClick(QToolButton* button, void (TMainForm::*handler)()) {
    // With this form as the context object, Qt drops the connection when the form is destroyed.
    connect(button, &QToolButton::clicked, this, [this, handler] {
        services.PlaySound(wave::MenuClick);
        (this->*handler)();
    });
}

void TMainForm::SetSideWindows(const SideWindows& windows) {
    side = windows;
    cpuForm = windows.CPU;
}

// Every control is derived from the menu's state, so calling this again after any change is
// harmless.
void TMainForm::ShowMenu() {
    for (QToolButton* button : MenuButtons(false)) button->setVisible(menu.ButtonsVisible());
    // The captions stand where the buttons open: they show only while the menu is closed.
    ui->LabelMenu->setVisible(!menu.ButtonsVisible());
    ui->Label10->setVisible(!menu.ButtonsVisible());
    ui->BitBtnPlay->setVisible(menu.PlayVisible());
    ui->BitBtnPause->setVisible(menu.PauseVisible());
    ui->BitBtnStartTest->setVisible(menu.StartTestVisible());
    ui->BitBtnStopTest->setVisible(menu.StopTestVisible());
    ui->BitBtnStartTest->setEnabled(menu.TestButtonsEnabled());
    ui->BitBtnStopTest->setEnabled(menu.TestButtonsEnabled());
    // Each pair gets complementary tags, with 1 on the offered button. When paused, PlayTag is
    // true, so Play has tag 1 and Pause has 0.
    ui->BitBtnPlay->setProperty("tag", menu.PlayTag() ? 1 : 0);
    ui->BitBtnPause->setProperty("tag", menu.PlayTag() ? 0 : 1);
    ui->BitBtnStartTest->setProperty("tag", menu.StartTestTag() ? 1 : 0);
    ui->BitBtnStopTest->setProperty("tag", menu.StartTestTag() ? 0 : 1);
    // A running hide timer is not restarted by another leave.
    if (!menu.HideTimerEnabled()) {
        TimerBtnAutoHide.stop();
    } else if (!TimerBtnAutoHide.isActive()) {
        TimerBtnAutoHide.start();
    }
}

void TMainForm::ImageCtrlMouseEnter() {
    // MainMenu::MouseEnter always opens the menu and returns true, so the select sound plays on
    // every entry.
    if (menu.MouseEnter()) services.PlaySound(wave::MenuSelect);
    ShowMenu();
}

void TMainForm::ImageCtrlMouseMove() {
    // This is true only when the menu was closed, so moves over an open menu neither play a sound
    // nor redraw.
    if (menu.MouseMove()) {
        services.PlaySound(wave::MenuSelect);
        ShowMenu();
    }
}

void TMainForm::ImageCtrlMouseLeave() {
    // With the always-visible option set, no hide timer is armed and the menu stays open.
    menu.MouseLeave(data.Options.CheckBoxMenuVisible);
    ShowMenu();
}

void TMainForm::TimerBtnAutoHideTimer() {
    // Once HideTimerFired clears the flag, ShowMenu stops the timer, so it fires once per leave.
    if (menu.HideTimerFired()) services.PlaySound(wave::MenuHide);
    ShowMenu();
}

void TMainForm::CheckBoxMenuVisibleClick() {
    // Switching the option on opens the menu; switching it off arms the hide timer as a leave
    // would.
    if (menu.AlwaysVisibleChanged(data.Options.CheckBoxMenuVisible)) services.PlaySound(wave::MenuSelect);
    ShowMenu();
}

// The click sound plays even when there is no window. A minimised window is restored, a shown one
// is closed, and a hidden one is shown, raised and activated.
void TMainForm::ToggleWindow(QWidget* window) {
    services.PlaySound(wave::MenuClick);
    if (!window) return;
    if (window->isMinimized()) {
        window->showNormal();
    } else if (window->isVisible()) {
        window->close();
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void TMainForm::OpenFolder(const std::filesystem::path& folder) {
    services.PlaySound(wave::MenuClick);
    // A trailing slash is added to the UTF-8 path; a failed open shows the folder error text.
    if (!shell.ShellOpen(Utf8FromPath(folder) + "/")) services.ShowMessageDialog(FolderOpenErrorText);
}

// While paused, TestButtonsEnabled is false, so both test buttons are disabled.
void TMainForm::BitBtnPauseClick() {
    services.PlaySound(wave::Stop);
    TimerDraw.stop();
    SetInfo(StatusMessage(StatusEvent::MonitoringPaused, data.Time.Now()));
    menu.Paused(true);
    ShowMenu();
    // isVisible reflects the ShowMenu call above, so a running test is stopped only when its stop
    // button is showing.
    if (ui->BitBtnStopTest->isVisible()) BitBtnStopTestClick();
    ShowMenu();
}

void TMainForm::BitBtnPlayClick() {
    services.PlaySound(wave::Start);
    TimerDraw.start();
    SetInfo(StatusMessage(StatusEvent::MonitoringResumed, data.Time.Now()));
    menu.Paused(false);
    ShowMenu();
}

void TMainForm::BitBtnCopyClick() {
    if (CopyWindowToClipboard(*this)) services.ShowMessageDialog(GraphCopiedText);
}

void TMainForm::BitBtnMinimizeClick() {
    if (const auto notice = MinimiseNotice(data.Options)) services.ShowMessageDialog(*notice);
    showMinimized();
}

void TMainForm::Label1Click() {
    if (side.Matrix) {
        side.Matrix->show();
        side.Matrix->raise();
    }
}

void TMainForm::ImageTitleDblClick() {
    if (!shell.ShellOpen(ProductPages::Home)) services.ShowStandardMessage(WebpageOpenErrorText);
}

void TMainForm::StartRandomAnimation() {
    // Random(100) picks both the track and the picture; a visible picture is what marks its track
    // as running for TimerAnimateTimer.
    const AnimationChoice choice = AnimationFor(data.Random.Random(100));
    QLabel* image = AnimationImages()[static_cast<std::size_t>(choice.Track)];
    LoadPic(*image, choice.Picture);
    image->setVisible(true);
    TimerAnimate.start();
}

void TMainForm::TimerAnimateTimer() {
    const std::array<QLabel*, 4> images = AnimationImages();
    for (std::size_t i = 0; i < AnimationTracks.size(); ++i) {
        const AnimationTrack& track = AnimationTracks[i];
        QLabel* image = images[i];
        if (!image->isVisible()) continue;
        const AnimationStep step = StepAnimation(track, image->x());
        image->move(step.Left, image->y());
        if (step.Ended) {
            // The first picture to finish stops the timer for all.
            image->setVisible(false);
            ClearPicture(*image);
            TimerAnimate.stop();
        }
    }
}

// The bug picture appears only with animation on, starting at BugLowestTop; the check picture is
// shown in every case.
void TMainForm::BitBtnStartTestClick() {
    services.PlaySound(wave::Start);
    if (data.Options.CheckBoxAnim) {
        LoadPic(*ui->ImageMemBug, StressTest::BugUpPicture);
        ui->ImageMemBug->move(ui->ImageMemBug->x(), StressTest::BugLowestTop);
        ui->ImageMemBug->setVisible(true);
        ui->ImageMemBug->raise();
    }
    ui->ImageBugCheck->setVisible(true);
    services.ShowMessageDialog(stress.Start());
    menu.StressTestRunning(true);
    ShowMenu();
    TimerDebug.start();
    SetInfo(StatusMessage(StatusEvent::StressTestStarted, data.Time.Now()));
}

void TMainForm::TimerDebugTimer() {
    // The current memory load feeds the test on each tick. A stop request ends the test through
    // the stop handler and skips the hint update and the bug move.
    if (stress.Tick(data.Memory.Stats().LoadPercent) == StressTickOutcome::StopRequested) {
        BitBtnStopTestClick();
        return;
    }
    ui->ImageBugCheck->setToolTip(Q(stress.RunningHint()));
    if (data.Options.CheckBoxAnim) {
        // The bug moves only vertically from its current top, and a new picture is loaded only
        // when the step carries one.
        const BugStep step = stress.MoveBug(ui->ImageMemBug->y());
        ui->ImageMemBug->move(ui->ImageMemBug->x(), step.Top);
        if (step.Picture) LoadPic(*ui->ImageMemBug, *step.Picture);
    }
}

void TMainForm::BitBtnStopTestClick() {
    services.PlaySound(wave::Stop);
    ui->ImageBugCheck->setVisible(false);
    TimerDebug.stop();
    SetInfo(StatusMessage(StatusEvent::StressTestStopped, data.Time.Now()));
    menu.StressTestRunning(false);
    ShowMenu();
    const std::string summary =
        stress.Finish([this](int) { services.ShowMessageDialog("Object Free up Error!"); });
    services.ShowMessageDialog(summary);
    ui->ImageMemBug->setVisible(false);
}

void TMainForm::ApplyGraphOptions(const GraphOptionView& view) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->ShapeMin, ui->ShapeMax, ui->LabelMin, ui->LabelMax, ui->Label9,
                                         ui->LabelLHis, ui->ImagePotionRed, ui->ImagePotionGreen})
        control->setVisible(view.MinMaxVisible);
    ui->LabelDelta->setVisible(view.DeltaVisible);
    ui->ImageDelta->setVisible(view.DeltaVisible);
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->ShapeProc, ui->LabelTProc, ui->ImagePotionBlue, ui->LabelTPName})
        control->setVisible(view.TopProcessVisible);
    for (TShape* indicator :
         {ui->ShapeC1, ui->ShapeC2, ui->ShapeC3, ui->ShapeC4, ui->ShapeLeft, ui->ShapeRight})
        indicator->setVisible(view.IndicatorsVisible);
}

void TMainForm::CheckBoxBackgroundClick() {
    services.PlaySound(wave::CheckBox);
    // The generator is reseeded before one of six pictures is drawn; a file is picked even with
    // the option off, and then dropped.
    data.Random.Randomize();
    const char* file = BackgroundPictureFor(data.Random.Random(6));
    ShowBackground(data.Options.CheckBoxBackground ? std::optional<std::string>(file) : std::nullopt);
}

void TMainForm::ShowBackground(const std::optional<std::string>& picture) {
    // The image is hidden when no picture is wanted or loading fails, but it is cleared only in
    // the first case.
    ui->ImageHills->setVisible(picture.has_value());
    if (!picture) {
        ClearPicture(*ui->ImageHills);
    } else if (!LoadPic(*ui->ImageHills, *picture)) {
        ui->ImageHills->setVisible(false);
    }
    ui->GraphBars->BackdropChanged();
}

}  // namespace korvane
