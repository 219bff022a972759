#pragma once

#include <string>

namespace korvane {

// The antivirus product found on this machine and the scanner parameters in force; every text is
// empty until a product is detected.
struct TAntivirInfo {
    std::string Name;
    std::string FullName;
    std::string Folder;
    std::string Program;
    std::string FileScanParams;
    std::string MemScanParams;
};

// Which of the Windows products was found, as the warning report names them.
inline bool EsetDetected(const TAntivirInfo& info) { return info.Name == "NOD32"; }
inline bool AvastDetected(const TAntivirInfo& info) { return info.Name == "AVAST"; }

}  // namespace korvane
