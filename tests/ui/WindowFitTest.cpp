/*
 * Builds the whole program over a fake platform in a temporary folder and opens each of its
 * windows, plus the separate splash and mailer windows, as one case each. On the screen the test
 * runs on, it checks that each window's frame lies within the screen's available area and that no
 * visible label or button text is cut. A text counts as whole when its width fits the room it is
 * shown in, or as elided when it ends in an ellipsis and its hint holds the whole text. Modal
 * dialogs are inspected from a timer inside their own loop and then rejected, and every hidden tab
 * page is shown and checked in turn. KORVANE_TEST_SCREEN makes the test insist on a screen size,
 * and KORVANE_WINDOW_SHOTS names a folder for screenshots of every look.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <ostream>

#include "../forms/ShownText.h"
#include "app/KorvaneProgram.h"
#include "app/StartForm.h"
#include "mailer/TavrelForm.h"
#include "platform/fake/FakePlatform.h"
#include "settings/SettingsFile.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/Dialogs.h"
#include "ui/ElidedText.h"
#include "ui/SoundPlayer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Every window of both programs, opened as the user meets them on the screen the test program was
// started with, holding the long texts that real machines give them: deep paths, long scanner
// parameters, a process name with a line break, the permission warning.
const std::string LongFolder = "/home/a-user-with-a-long-name/applications/vendor-name/product-name/bin";
// Used as the main window's info and warning, and as the text of the message and question dialogs.
const std::string WarningLine =
    "Could not read the executable path of some processes: the executables of other users' processes "
    "can be read only with root rights.";

// A platform with one antivirus product whose scanner exists as a regular file at its folder plus
// program name, and whose output is one line ending in ": OK" that names a file under the long
// folder.
FakePlatform ScanningPlatform() {
    FakePlatform platform;
    platform.Antivirus.Products = {{"CLAMAV", "ClamAV", "/usr/bin/", "clamdscan",
                                    "--no-summary --fdpass --multiscan --stdout --allmatch --infected",
                                    "--file-list=", "/usr/sbin/clamd", true,
                                    ScanVerdictRule{": OK", {" FOUND", " ERROR"}, {"ERROR:"}}}};
    platform.Antivirus.MemoryScanItems = "Running executables";
    platform.Antivirus.MemoryScanListsExecutables = true;
    platform.Files["/usr/bin/clamdscan"].Kind = FileKind::Regular;
    platform.ProgramOutput = LongFolder + "/a-program-with-a-long-name-and-version-1.2.3: OK\n";
    *platform.ProgramEnded = true;
    return platform;
}

// Settings of a program run before: placed at 0,0 with the terms accepted.
Settings StartedBefore() {
    Settings settings;
    settings.Left = 0;
    settings.Top = 0;
    settings.TermsAccepted = true;
    return settings;
}

// A control's text, and the room it has on the screen: its own room for text, less what its
// parents cut off.
int ShownWidth(const QWidget& control) {
    // Intersects the control's rectangle with the rectangle of each parent, mapped with mapFrom,
    // until the window is reached. A parent that hides the control wholly leaves an invalid
    // rectangle and a width of 0.
    QRect shown = control.rect();
    for (const QWidget* w = &control; w && !w->isWindow(); w = w->parentWidget())
        shown &= QRect(w->mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
    return shown.isValid() ? shown.width() : 0;
}

QString ShownTextOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return test::ShownText(*label);
    // Any control reaching here is a button, since CutTexts passes only labels and buttons.
    QString text = qobject_cast<const QAbstractButton*>(&control)->text();
    // Removes mnemonic markers: an & not followed by another & goes, so "&Save" shows as Save and
    // "&&" as a single &.
    return text.remove(QRegularExpression("&(?!&)"));
}

// Lettering drawn as a background, cut by design.
const QStringList Decorations = {
    "LabelTitle",  // the graph's product name, behind bars as wide as there are processes to show
};

// What is cut in a window: every label, check box, radio button and button that is shown shows its
// whole text, or its beginning and "…" with the whole text in its hint.
std::vector<std::string> CutTexts(const QWidget& area) {
    // Checks each label and button the window would show, skipping decorations and empty texts.
    const QWidget& window = *area.window();
    std::vector<std::string> cut;
    for (const QWidget* control : area.findChildren<QWidget*>()) {
        if (!qobject_cast<const QLabel*>(control) && !qobject_cast<const QAbstractButton*>(control)) continue;
        // Controls on hidden tab pages count as not visible here, which is why the test shows each
        // page in turn.
        if (!control->isVisibleTo(&window)) continue;
        if (Decorations.contains(control->objectName())) continue;
        const QString text = ShownTextOf(*control);
        if (text.isEmpty()) continue;
        const auto* label = qobject_cast<const QLabel*>(control);
        const QFontMetrics metrics = control->fontMetrics();
        // The room for text less the width its parents cut off: a control 200 wide of which 150 is
        // shown loses 50.
        const int room = TextRoom(*control) - (control->width() - ShownWidth(*control));
        bool fits = false;
        // A wrapped label fits if its wrapped height at the shown width is within its height, or
        // if the text fits on one line.
        if (label && label->wordWrap()) {
            fits = label->heightForWidth(ShownWidth(*control)) <= label->height() ||
                   room >= metrics.horizontalAdvance(text);
        } else {
            int widest = 0;
            // Other controls fit when their widest line fits, so a name with a line break is
            // measured line by line.
            for (const QString& line : text.split('\n'))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            fits = widest <= room;
        }
        const QString hint = test::ShownHint(*control);
        // Elided properly means the text ends in an ellipsis, U+2026, and the hint begins with the
        // text before it and is no shorter.
        const bool elided =
            text.endsWith(QChar(0x2026)) && hint.startsWith(text.chopped(1)) && hint.size() >= text.size();
        // A fitting text passes unless it ends in an ellipsis without a hint that holds the whole
        // text.
        if (fits && (!text.endsWith(QChar(0x2026)) || elided)) continue;
        // Reports the control, its text, the room, and the width the text needs.
        cut.push_back(control->objectName().toStdString() + " \"" + text.toStdString() + "\" (" +
                      std::to_string(room) + " px for " + std::to_string(metrics.horizontalAdvance(text)) +
                      (fits ? " px, its hint lacks the whole text)" : " px)"));
    }
    return cut;
}

std::string Where(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The windows are built as the program builds them; no splash counts them.
struct NoSplash final : StartProgress {
    void Step(int) override {}
};

// windows is declared last, so it is built after, and destroyed before, the folder, platform,
// clock, random source and progress handed to it.
struct ProgramWindows {
    test::TempFolder folder{"log", "tmp", "csv", "ext"};
    FakePlatform platform = ScanningPlatform();
    FixedClock clock;
    ScriptedRandom random;
    NoSplash progress;
    std::unique_ptr<KorvaneProgram> windows;

    ProgramWindows() {
        // The pictures and sounds are linked from the built program folder into the temporary one,
        // which the program uses as its portable folders.
        for (const char* shared : {"pic", "wav"})
            fs::create_directory_symlink(fs::path(KORVANE_PROGRAM_FOLDER) / shared, folder / shared);
        // The settings file is written before the program is built, so the program starts from it.
        EXPECT_TRUE(WriteSettingsFile(folder / "settings.ini", StartedBefore()).Ok());
        // The machine uses the point as its decimal separator.
        windows = std::make_unique<KorvaneProgram>(
            ProgramMachine{platform, clock, random, PortableFolders(folder), NumberSeparators{".", ","}},
            progress);
        // Detected through the same daemon path the fake product lists.
        windows->AntivirusSubsystem().DetectAntivirus("/usr/sbin/clamd");
        windows->MainForm->show();
        // The long info and warning lines are set after the window is shown, as a running program
        // meets them.
        windows->MainForm->SetInfo(WarningLine);
        windows->MainForm->SetWarning(WarningLine);
    }
};

// A named window case for the parameterised test.
struct WindowCase {
    const char* Name;
    // Shows the window as the program does and hands it to inspect, also while it waits modally.
    std::function<void(ProgramWindows&, const std::function<void(QWidget&)>&)> Open;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.Name; }

// A modal window is inspected from inside its own loop, then closed.
void InspectModal(QDialog& dialog, const std::function<void(QWidget&)>& inspect,
                  const std::function<void()>& exec) {
    // The timer fires once exec's loop is running, and having the dialog as its context drops the
    // timer if the dialog goes first. Rejecting ends exec, which would otherwise wait for the
    // user.
    QTimer::singleShot(0, &dialog, [&] {
        inspect(dialog);
        dialog.reject();
    });
    exec();
}

// Each case opens one window as the program does; modal ones go through InspectModal.
const WindowCase Cases[] = {
    {"main panel", [](ProgramWindows& p, const auto& inspect) { inspect(*p.windows->MainForm); }},
    {"CPU statistics",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->CPUForm->show();
         inspect(*p.windows->CPUForm);
     }},
    {"sound effects",
     [](ProgramWindows& p, const auto& inspect) {
         InspectModal(*p.windows->SoundsForm, inspect, [&] { p.windows->SoundsForm->exec(); });
     }},
    {"about",
     [](ProgramWindows& p, const auto& inspect) {
         InspectModal(*p.windows->ThxForm, inspect, [&] { p.windows->ThxForm->exec(); });
     }},
    {"process list",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->ProcessListForm->show();
         inspect(*p.windows->ProcessListForm);
     }},
    {"settings",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->SettingsForm->show();
         inspect(*p.windows->SettingsForm);
     }},
    {"terms",
     [](ProgramWindows& p, const auto& inspect) {
         InspectModal(*p.windows->TermsForm, inspect, [&] { p.windows->TermsForm->exec(); });
     }},
    {"message",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->UzenetForm1->SetMessage(WarningLine);
         InspectModal(*p.windows->UzenetForm1, inspect, [&] { p.windows->UzenetForm1->exec(); });
     }},
    {"question",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->MegerositForm->SetMessage(WarningLine);
         InspectModal(*p.windows->MegerositForm, inspect, [&] { p.windows->MegerositForm->exec(); });
     }},
    {"kill process",
     [](ProgramWindows& p, const auto& inspect) {
         InspectModal(*p.windows->KillForm, inspect, [&] {
             // Confirm is run as the modal call, with a process name longer than the window.
             p.windows->KillForm->Confirm(
                 "4242", "a-process-with-a-name-much-longer-than-the-window-has-room-for-even-at-its-width",
                 {});
         });
     }},
    {"top processes",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->TopProcForm->show();
         inspect(*p.windows->TopProcForm);
     }},
    {"scan log",
     [](ProgramWindows& p, const auto& inspect) {
         // The scanned name holds a line break, and the update runs at once instead of waiting for
         // its timer.
         p.windows->AntivirusSubsystem().StartProcessScan(LongFolder + "/two\nline name");
         p.windows->ScanForm->TimerUpdateTimer();
         inspect(*p.windows->ScanForm);
     }},
    {"antivirus info",
     [](ProgramWindows& p, const auto& inspect) {
         // The leading / is dropped from LongFolder so the path lies inside the temporary folder.
         p.windows->AntivirInfoForm->ShowInfo(p.windows->AntivirusSubsystem().Info(),
                                              p.folder.Path() / LongFolder.substr(1));
         inspect(*p.windows->AntivirInfoForm);
     }},
    {"memory graph",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->MatrixForm->show();
         inspect(*p.windows->MatrixForm);
     }},
    {"process selection",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->MatrixForm->show();
         p.windows->SelectForm->show();
         inspect(*p.windows->SelectForm);
     }},
    {"detected processes",
     [](ProgramWindows& p, const auto& inspect) {
         p.windows->DetectedProcForm->show();
         inspect(*p.windows->DetectedProcForm);
     }},
    {"file properties",
     [](ProgramWindows& p, const auto& inspect) {
         // The file is made to exist on the fake platform before its properties are asked for.
         p.platform.Files[LongFolder + "/tool"].Kind = FileKind::Regular;
         p.windows->FilePropertiesForm->ShowFileProperties(LongFolder + "/tool");
         inspect(*p.windows->FilePropertiesForm);
     }},
    {"splash",
     [](ProgramWindows& p, const auto& inspect) {
         // The splash and mailer are built on their own over the folder and live only while this
         // case runs.
         TStartForm splash(p.folder);
         splash.show();
         inspect(splash);
     }},
    {"mailer",
     [](ProgramWindows& p, const auto& inspect) {
         TTavrelForm mailer(p.folder);
         mailer.SetSourcePanel("Source: email.txt");
         mailer.SetLogPanel("Log: " +
                            (p.folder.Path() / LongFolder.substr(1) / "log" / "EmailLog.txt").string());
         mailer.show();
         inspect(mailer);
     }},
};

struct WindowFit : ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowFit, TheWindowLiesOnTheScreenAndShowsEveryTextWholeOrElidedWithItsHint) {
    // The primary screen's size is checked against KORVANE_TEST_SCREEN when it is set, so a run
    // meant for one size fails on another.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (const QString wanted = qEnvironmentVariable("KORVANE_TEST_SCREEN"); !wanted.isEmpty()) {
        ASSERT_EQ(QString("%1x%2").arg(screen.width()).arg(screen.height()), wanted)
            << "the screen asked for";
    }
    ProgramWindows program;
    // Set by inspect; a case that never reaches it fails below.
    bool inspected = false;
    GetParam().Open(program, [&](QWidget& window) {
        inspected = true;
        // Lets pending show and layout events run before sizes are measured.
        QCoreApplication::processEvents();
        const QByteArray shots = qgetenv("KORVANE_WINDOW_SHOTS");
        const auto look = [&](const QWidget& area, const QString& where) {
            // The frame, title bar included, must lie within the area the window's own screen
            // leaves free of panels.
            const QRect screen = window.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(window.frameGeometry()))
                << "the window" << where.toStdString() << " at " << Where(window.frameGeometry())
                << " leaves the screen area " << Where(screen);
            for (const std::string& cut : CutTexts(area))
                ADD_FAILURE() << "cut" << where.toStdString() << ": " << cut;
            // With KORVANE_WINDOW_SHOTS set, each look is saved there under the case name and the
            // page it shows.
            if (!shots.isEmpty())
                window.grab().save(QString::fromUtf8(shots) + "/" + GetParam().Name + where + ".png");
        };
        look(window, "");
        // The pages a tab hides are looked at in turn.
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
            // The current page was looked at with the window. The others are shown one by one, and
            // the first choice is then restored.
            const int current = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == current) continue;
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
                look(*tabs->widget(page), " on " + tabs->tabText(page));
            }
            tabs->setCurrentIndex(current);
        }
    });
    EXPECT_TRUE(inspected);
}

// gtest allows only letters, digits and underscores in parameter names, so "kill process" becomes
// kill_process.
INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowFit, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
}  // namespace korvane
