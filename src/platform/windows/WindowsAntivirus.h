#pragma once

#include "platform/Platform.h"

namespace korvane {

// The antivirus products of Windows: Avast first, then the ESET products, each recognised by a
// running process in its installation folder. Their memory scan covers boot sectors and memory.
AntivirusSupport WindowsAntivirusSupport();

}  // namespace korvane
