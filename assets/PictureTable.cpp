/*
 * Builds the list of every picture the program loads, each with a path under the program folder, a
 * pixel size and a draw callback, and turns that list into files. The list is assembled once, in
 * icon, button, scene order, and kept in a function-local static that PictureEntries hands out by
 * reference. RenderPicture prepares a blank canvas for one entry and runs its callback.
 * WritePictures walks the list, renders each entry, chooses the encoder from the path suffix and
 * stops at the first file it cannot save.
 */
#include "PictureTable.h"

#include "ButtonPictures.h"
#include "IconPictures.h"
#include "Palette.h"
#include "ScenePictures.h"

namespace korvane::assets {

namespace {

// Quality on Qt's 0 to 100 scale, used only for entries whose path ends in .jpg, which here are
// the hills backdrops.
constexpr int kJpegQuality = 85;
// Number of rotation frames for the activity gear, and also the divisor of the 45-degree tooth
// period.
constexpr int kGearFrames = 8;

QString PicturePath(const QString& name) { return QStringLiteral("pic/") + name; }

// Lambdas here drop the size argument and bind a fixed colour, flag or letter so each drawer fits
// DrawFunction; the icons in this list all get the same 16x16 canvas.
void AddIcons(std::vector<PictureEntry>& entries) {
    const QSize icon(16, 16);
    const std::vector<std::pair<QString, DrawFunction>> icons = {
        {"gauge.bmp", DrawGauge},
        {"potion_red.bmp", [](QPainter& p, const QSize&) { DrawPotion(p, palette::kRed); }},
        {"potion_green.bmp", [](QPainter& p, const QSize&) { DrawPotion(p, palette::kGreen); }},
        {"potion_blue.bmp", [](QPainter& p, const QSize&) { DrawPotion(p, palette::kBlue); }},
        {"flag_green.bmp", [](QPainter& p, const QSize&) { DrawFlag(p, palette::kGreen); }},
        {"flag_red.bmp", [](QPainter& p, const QSize&) { DrawFlag(p, palette::kRed); }},
        {"flag_yellow.bmp", [](QPainter& p, const QSize&) { DrawFlag(p, palette::kYellow); }},
        {"delta.bmp", DrawDelta},
        {"yingyang.bmp", DrawYinYang},
        {"compress.bmp", DrawCompress},
        {"bottleneck.bmp", DrawBottleneck},
        {"multiple_monitors.bmp", DrawMultipleMonitors},
        {"bug_red_up.bmp", [](QPainter& p, const QSize&) { DrawBug(p, false); }},
        {"bug_red_down.bmp", [](QPainter& p, const QSize&) { DrawBug(p, true); }},
        {"up_plus.bmp", DrawUpPlus},
        {"down_minus.bmp", DrawDownMinus},
        {"up_down.bmp", DrawUpDown},
        {"mail.bmp", [](QPainter& p, const QSize&) { DrawMail(p, false); }},
        {"mail_red.bmp", [](QPainter& p, const QSize&) { DrawMail(p, true); }},
        {"autorun.bmp", DrawAutorun},
        {"sound.bmp", [](QPainter& p, const QSize&) { DrawSound(p, false); }},
        {"sound_mute.bmp", [](QPainter& p, const QSize&) { DrawSound(p, true); }},
        {"trafficlight_off.bmp", [](QPainter& p, const QSize&) { DrawTrafficLight(p, false); }},
        {"trafficlight_on.bmp", [](QPainter& p, const QSize&) { DrawTrafficLight(p, true); }},
        {"workstation.bmp", DrawWorkstation},
        {"console_network.bmp", DrawConsoleNetwork},
        {"server_client.bmp", DrawServerClient},
        {"refresh.bmp", DrawRefresh},
        {"update.bmp", DrawUpdate},
        {"AVAST.bmp",
         [](QPainter& p, const QSize&) { DrawShield(p, palette::kOrange, QStringLiteral("A")); }},
        {"NOD32.bmp",
         [](QPainter& p, const QSize&) { DrawShield(p, QColor(28, 122, 168), QStringLiteral("N")); }},
        {"CLAMAV.bmp",
         [](QPainter& p, const QSize&) { DrawShield(p, QColor(46, 139, 87), QStringLiteral("C")); }},
    };
    for (const auto& [name, draw] : icons) {
        entries.push_back({PicturePath(name), icon, draw});
    }
    entries.push_back(
        {PicturePath("sort_asc.bmp"), QSize(9, 9), [](QPainter& p, const QSize&) { DrawSortMark(p, true); }});
    entries.push_back({PicturePath("sort_desc.bmp"), QSize(9, 9),
                       [](QPainter& p, const QSize&) { DrawSortMark(p, false); }});
    // The only .ico entry, so it is the only picture rendered and saved with a real alpha channel.
    entries.push_back({PicturePath("exe.ico"), QSize(32, 32), DrawProgramIcon});

    // Eight teeth repeat every 45 degrees, so eight frames of 45/8 degrees loop without a jump.
    for (int frame = 0; frame < kGearFrames; ++frame) {
        // Frame 3 gives -3 * 45 / 8 = -16.875 degrees; a frame 8 would reach -45 and look like
        // frame 0 again, so the loop stops at 7. The angle is captured by value, so each gear file
        // keeps its own.
        const qreal angleDegrees = -frame * 45.0 / kGearFrames;
        entries.push_back({PicturePath(QStringLiteral("gear%1.bmp").arg(frame)), icon,
                           [angleDegrees](QPainter& p, const QSize&) { DrawActivityGear(p, angleDegrees); }});
    }
}

// Each name becomes pic/btn_<name>.bmp on a 24x24 canvas, so "pause" is written as
// pic/btn_pause.bmp.
void AddButtons(std::vector<PictureEntry>& entries) {
    const std::vector<std::pair<QString, DrawFunction>> buttons = {
        {"start_test", [](QPainter& p, const QSize&) { DrawTestButton(p, true); }},
        {"stop_test", [](QPainter& p, const QSize&) { DrawTestButton(p, false); }},
        {"top_proc_list", DrawTopProcessListButton},
        {"proc_list", DrawProcessListButton},
        {"proc_graph", DrawProcessGraphButton},
        {"detected", DrawDetectedButton},
        {"pause", DrawPauseButton},
        {"play", DrawPlayButton},
        {"log", DrawLogButton},
        {"csv", DrawCsvButton},
        {"img", DrawImageButton},
        {"copy", DrawCopyButton},
        {"settings", DrawSettingsButton},
        {"about", DrawAboutButton},
        {"cpu", DrawCpuButton},
        {"minimize", DrawMinimizeButton},
        {"close", DrawCloseButton},
    };
    for (const auto& [name, draw] : buttons) {
        entries.push_back({PicturePath(QStringLiteral("btn_%1.bmp").arg(name)), QSize(24, 24), draw});
    }
}

void AddScenes(std::vector<PictureEntry>& entries) {
    // The figure drawers ignore the size and use fixed coordinates laid out for this 50x50 canvas.
    const QSize figure(50, 50);
    entries.push_back({PicturePath("sub.bmp"), figure, DrawSubmarine});
    entries.push_back({PicturePath("ab.bmp"), figure, DrawBlob});
    entries.push_back({PicturePath("ab2.bmp"), figure, DrawChick});
    entries.push_back({PicturePath("ab3.bmp"), figure, DrawRobot});
    entries.push_back({PicturePath("ab4.bmp"), figure, DrawSnail});
    entries.push_back({PicturePath("ufo.bmp"), figure, DrawUfo});

    // Variant 0 keeps the plain name hills.jpg and later ones add their number, so variant 2
    // becomes hills2.jpg; the captured variant later indexes the theme table, which is sized by
    // the same kHillsVariants.
    for (int variant = 0; variant < kHillsVariants; ++variant) {
        const QString name =
            variant == 0 ? QStringLiteral("hills.jpg") : QStringLiteral("hills%1.jpg").arg(variant);
        entries.push_back({PicturePath(name), QSize(720, 202),
                           [variant](QPainter& p, const QSize& size) { DrawHills(p, size, variant); }});
    }

    entries.push_back({PicturePath("splash_logo.bmp"), QSize(760, 150), DrawSplashLogo});
    entries.push_back({PicturePath("about_banner.bmp"), QSize(420, 90), DrawAboutBanner});
    entries.push_back({PicturePath("title.bmp"), QSize(230, 39), DrawTitle});
    entries.push_back({PicturePath("web_twitter.bmp"), QSize(32, 32), DrawBirdBadge});
    entries.push_back({PicturePath("web_instagram.bmp"), QSize(32, 32), DrawCameraBadge});
    entries.push_back({PicturePath("web_facebook.bmp"), QSize(32, 32), DrawLetterBadge});
    // The only entry outside pic/, so WritePictures also needs the test/ folder to exist.
    entries.push_back({QStringLiteral("test/test.bmp"), QSize(256, 256), DrawTestCard});
}

std::vector<PictureEntry> BuildSpecs() {
    std::vector<PictureEntry> entries;
    AddIcons(entries);
    AddButtons(entries);
    AddScenes(entries);
    return entries;
}

}  // namespace

// Built on the first call only; a local static is initialised once even under concurrent first
// calls, and the returned reference stays valid for the rest of the program.
const std::vector<PictureEntry>& PictureEntries() {
    static const std::vector<PictureEntry> entries = BuildSpecs();
    return entries;
}

QImage RenderPicture(const PictureEntry& entry) {
    // Worked case: exe.ico gets ARGB32 premultiplied filled with transparent, while gear0.bmp gets
    // RGB32 filled with the key cream, which the BMP then keeps as its background.
    const bool withAlpha = entry.path.endsWith(QStringLiteral(".ico"));
    QImage image(entry.size, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(withAlpha ? QColor(Qt::transparent) : palette::kKey);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    entry.draw(painter, entry.size);
    // Ending the painter before returning finishes all painting while the image is still bound to
    // it.
    painter.end();
    return image;
}

// Returns true when every picture is saved; on the first failed save it sets error to the failing
// path and returns false, leaving files already written in place.
bool WritePictures(const QString& programFolder, QString& error) {
    for (const PictureEntry& entry : PictureEntries()) {
        const QString path = programFolder + QLatin1Char('/') + entry.path;
        const QImage image = RenderPicture(entry);
        bool saved = false;
        if (entry.path.endsWith(QStringLiteral(".jpg"))) {
            saved = image.save(path, "JPEG", kJpegQuality);
        } else if (entry.path.endsWith(QStringLiteral(".ico"))) {
            saved = image.save(path, "ICO");
        } else {
            // RGB32 has no alpha, so Qt writes the 24-bit BMP the program expects.
            saved = image.save(path, "BMP");
        }
        if (!saved) {
            error = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    return true;
}

}  // namespace korvane::assets
