#pragma once

#include "ui/DialogServices.h"
#include "ui/MailAndScanServices.h"
#include "ui/PanelServices.h"
#include "ui/ShellServices.h"

namespace korvane {

// Every concern at once, for a window that uses several of them; a window that needs one concern
// takes that interface alone. The program entry builds the one implementation after the panel
// and the subsystems it forwards to.
class WindowServices : public DialogServices,
                       public ShellServices,
                       public MailAndScanServices,
                       public PanelServices {};

}  // namespace korvane
