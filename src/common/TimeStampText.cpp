/*
 * Renders a DateTime through one fixed FormatDateTime picture.
 */
#include "common/TimeStampText.h"

namespace korvane {

std::string TimeStampText(DateTime value) { return FormatDateTime("yyyy.mm.dd hh:nn:ss", value); }

}  // namespace korvane
