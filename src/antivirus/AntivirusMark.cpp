/*
 * Derives the picture file name, hint and status text of the detected product from its Name and
 * FullName.
 */
#include "antivirus/AntivirusMark.h"

namespace korvane {

AntivirusMarkView AntivirusMarkOf(const TAntivirInfo& info) {
    return {info.Name + ".bmp", info.FullName + " - Click to View applied settings",
            info.FullName + " is present"};
}

}  // namespace korvane
