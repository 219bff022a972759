/*
 * Points fontconfig at the program folder's fonts.conf through FONTCONFIG_FILE, but only when that
 * file exists and the variable is not already set.
 */
#include "ui/ProgramFonts.h"

#include <QByteArray>
#include <QtGlobal>

#include "common/Utf8Path.h"

namespace korvane {

void UseProgramFonts(const std::filesystem::path& programFolder) {
    if (const auto fonts = programFolder / "fonts.conf";
        !qEnvironmentVariableIsSet("FONTCONFIG_FILE") && std::filesystem::exists(fonts))
        qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(Utf8FromPath(fonts)));
}

}  // namespace korvane
