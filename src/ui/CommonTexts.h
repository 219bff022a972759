#pragma once

namespace korvane {

// The program's name, as message boxes title themselves.
inline constexpr const char* ProductName = "Korvane";

// Messages that several windows give for the same failure or result.
inline constexpr const char* FolderOpenErrorText = "Folder Open Error!";
inline constexpr const char* FileOpenErrorText = "File Open Error!";
inline constexpr const char* WebpageOpenErrorText = "Webpage Open Error!";
inline constexpr const char* VirlogOpenErrorText = "Folder Open Error or Virlog file does not exists!";
inline constexpr const char* GraphCopiedText = "Graph copied to the Clipboard!";
inline constexpr const char* PropertiesErrorText = "Could not open file properties dialog!";

}  // namespace korvane
