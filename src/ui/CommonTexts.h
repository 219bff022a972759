#pragma once

namespace korvane {

// Messages that several windows give for the same failure.
inline constexpr const char* FolderOpenErrorText = "Folder Open Error!";
inline constexpr const char* GraphCopiedText = "Graph copied to the Clipboard!";
inline constexpr const char* PropertiesErrorText = "Could not open file properties dialog!";

}  // namespace korvane
