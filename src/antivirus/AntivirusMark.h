#pragma once

#include <string>

#include "antivirus/AntivirInfo.h"

namespace korvane {

// The main window's mark of the detected product: its picture of pic/, its hint and the status line.
struct AntivirusMarkView {
    std::string Picture;
    std::string Hint;
    std::string Info;
};

AntivirusMarkView AntivirusMarkOf(const TAntivirInfo& info);

}  // namespace korvane
