#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "settings/ExportSettings.h"

namespace korvane {

// What KorvaneFree's command line asks for this run; an option not given leaves the value of
// export.ini.
struct KorvaneCommandLine {
    bool Help = false;
    std::optional<bool> Notifications;
    std::optional<bool> NotifyNewPrograms;
    // Given an address, the endpoint is on; --no-metrics turns it off.
    std::optional<bool> Metrics;
    std::optional<ListenAddress> MetricsListen;
    std::optional<int> MetricsTopCount;
    // What is not ours (the toolkit's own options such as "-platform offscreen"), in order.
    std::vector<std::string> PassedOn;
};

// The arguments after the program's name. Options are "--name value" or "--name=value"; an
// unknown "--" option or a bad value fails with the text to print.
Result<KorvaneCommandLine> ParseKorvaneCommandLine(const std::vector<std::string>& arguments);
// The command line's options over the file's.
ExportSettings WithCommandLine(ExportSettings settings, const KorvaneCommandLine& commandLine);
// What --help prints.
std::string KorvaneHelpText();

}  // namespace korvane
