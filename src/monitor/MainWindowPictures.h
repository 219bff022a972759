#pragma once

namespace korvane {

struct PictureSlot {
    const char* File;     // in pic/
    const char* Control;  // objectName of the picture control on the main window
};

// The pictures the main window loads once at its first showing.
inline constexpr PictureSlot MainWindowPictures[] = {
    {"gauge.bmp", "ImageGauge"},
    {"potion_red.bmp", "ImagePotionRed"},
    {"potion_green.bmp", "ImagePotionGreen"},
    {"potion_blue.bmp", "ImagePotionBlue"},
    {"flag_green.bmp", "ImageInfo"},
    {"flag_red.bmp", "ImageWarning"},
    {"flag_yellow.bmp", "ImageDetected"},
    {"delta.bmp", "ImageDelta"},
    {"yingyang.bmp", "ImageYingYang"},
    {"compress.bmp", "ImageMemCompression"},
    {"bottleneck.bmp", "ImageBottleneck"},
    {"multiple_monitors.bmp", "ImageMultiMonitors"},
    {"bug_red_up.bmp", "ImageBugCheck"},
    {"title.bmp", "ImageTitle"},
    {"up_down.bmp", "ImageArrow"},
    {"gear0.bmp", "ImageGear"},
};

}  // namespace korvane
