#pragma once

#include <optional>
#include <string>

#include "settings/Settings.h"

namespace korvane {

// What the graph's display options show, as the settings window's actions apply them.
struct GraphOptionView {
    bool MinMaxVisible;  // ShapeMin, ShapeMax, LabelMin, LabelMax, Label9, LabelLHis, red and green potions
    bool DeltaEnabled;   // CheckBoxDelta can be changed only while min and max are shown
    bool DeltaVisible;   // LabelDelta, ImageDelta
    bool TopProcessVisible;    // ShapeProc, LabelTProc, ImagePotionBlue, LabelTPName
    bool UserSelectedEnabled;  // CheckBoxUserSelected follows the top-process indicator
    bool IndicatorsVisible;    // corner squares and side bars
};

GraphOptionView GraphOptionsOf(const Settings& options);

// What minimising the main window tells first: while warnings mail the graph's snapshot, a
// minimised window has none to attach.
std::optional<std::string> MinimiseNotice(const Settings& options);

// The background picture for a draw n of Random(6): hills.jpg, hills1.jpg .. hills5.jpg.
const char* BackgroundPictureFor(int n);

}  // namespace korvane
