#pragma once

#include <string>

// Handing a file, folder or web address to the desktop's own opener, implemented once per system
// by the backend the build chose (on the windows' side: only the forms call it).
namespace korvane {

// Opens target ("scheme://..." an address, anything else a local path) without waiting for it;
// true when the opener took it. Never through a shell command line.
bool OpenWithDesktop(const std::string& target);

}  // namespace korvane
