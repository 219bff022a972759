/*
 * Derives from the settings which graph indicators show, the notice before minimising, and a
 * background picture file.
 */
#include "monitor/GraphOptions.h"

namespace korvane {

GraphOptionView GraphOptionsOf(const Settings& options) {
    return {
        .MinMaxVisible = options.CheckBoxMinMax,
        .DeltaEnabled = options.CheckBoxMinMax,
        .DeltaVisible = options.CheckBoxMinMax && options.CheckBoxDelta,
        .TopProcessVisible = options.CheckBoxTPIndicator,
        .UserSelectedEnabled = options.CheckBoxTPIndicator,
        .IndicatorsVisible = options.CheckBoxIndicators,
    };
}

std::optional<std::string> MinimiseNotice(const Settings& options) {
    // The notice appears only when automatic warnings and graph attachment are both on.
    if (!options.CheckBoxAutoWarning || !options.CheckBoxGraphAttach) return std::nullopt;
    return "When the application is in minimized state, graph snapshot is not available and will be not attached "
           "to the mail!";
}

const char* BackgroundPictureFor(int n) {
    static constexpr const char* files[] = {"hills.jpg",  "hills1.jpg", "hills2.jpg",
                                            "hills3.jpg", "hills4.jpg", "hills5.jpg"};
    // A draw outside 0..5 falls back to hills.jpg.
    return files[n >= 0 && n < 6 ? n : 0];
}

}  // namespace korvane
