/*
 * Turns KorvaneFree's arguments into a KorvaneCommandLine and lays it over the settings read from
 * export.ini. ParseKorvaneCommandLine walks the arguments once, left to right, setting on/off
 * flags through the FlagOptions table of member pointers and taking values for the two metrics
 * options. WithCommandLine then copies only the fields that were given. A later option overrides
 * an earlier one for the same field.
 */
#include "settings/ExportCommandLine.h"

#include <charconv>

namespace korvane {
namespace {

// One on/off pair bound to the optional field it sets; a null On means the pair has only its off
// form.
struct FlagOption {
    const char* On;
    const char* Off;
    std::optional<bool> KorvaneCommandLine::*Member;
};

constexpr FlagOption FlagOptions[] = {
    {"--notifications", "--no-notifications", &KorvaneCommandLine::Notifications},
    {"--notify-new-programs", "--no-notify-new-programs", &KorvaneCommandLine::NotifyNewPrograms},
    {nullptr, "--no-metrics", &KorvaneCommandLine::Metrics},
};

}  // namespace

Result<KorvaneCommandLine> ParseKorvaneCommandLine(const std::vector<std::string>& arguments) {
    using Failure = Result<KorvaneCommandLine>;
    KorvaneCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Anything without the "--" prefix, such as "-platform" and its "offscreen", goes to
        // PassedOn unchanged and in order.
        if (!argument.starts_with("--")) {
            line.PassedOn.push_back(argument);
            continue;
        }
        std::string name = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        // Help only marks the request; parsing goes on, so a bad option after --help still fails.
        if (name == "--help") {
            line.Help = true;
            continue;
        }
        bool flag = false;
        for (const FlagOption& option : FlagOptions) {
            // A flag written with "=value" matches no entry and so fails below as an unknown
            // option.
            if (value) break;
            if (option.On && name == option.On) line.*option.Member = flag = true;
            if (name == option.Off) {
                line.*option.Member = false;
                flag = true;
            }
        }
        if (flag) continue;
        if (name != "--metrics-listen" && name != "--metrics-top")
            return Failure::Failure("Unknown option: " + argument + " (see --help)");
        if (!value) {
            // The value may be the next argument, taken whatever it starts with; "--metrics-top"
            // as the last argument fails here.
            if (i + 1 == arguments.size()) return Failure::Failure(name + " needs a value (see --help)");
            value = arguments[++i];
        }
        if (name == "--metrics-listen") {
            line.MetricsListen = ParseListenAddress(*value);
            if (!line.MetricsListen)
                return Failure::Failure(
                    "--metrics-listen takes ADDRESS:PORT, for example 127.0.0.1:9464, not " + *value);
            line.Metrics = true;
        } else {
            int count = 0;
            // Parsed straight into an int: an empty text, a trailing character as in "20x", a
            // value beyond int, or one outside MetricsTopCountMin..MetricsTopCountMax each fail.
            auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), count);
            if (value->empty() || error != std::errc() || end != value->data() + value->size() ||
                count < MetricsTopCountMin || count > MetricsTopCountMax)
                return Failure::Failure("--metrics-top takes a number from " +
                                        std::to_string(MetricsTopCountMin) + " to " +
                                        std::to_string(MetricsTopCountMax) + ", not " + *value);
            line.MetricsTopCount = count;
        }
    }
    return line;
}

// Only the options present replace the file's values; the settings arrive by value and are
// returned changed.
ExportSettings WithCommandLine(ExportSettings settings, const KorvaneCommandLine& commandLine) {
    if (commandLine.Notifications) settings.Notifications = *commandLine.Notifications;
    if (commandLine.NotifyNewPrograms) settings.NotifyNewPrograms = *commandLine.NotifyNewPrograms;
    if (commandLine.Metrics) settings.Metrics = *commandLine.Metrics;
    if (commandLine.MetricsListen) settings.MetricsListen = *commandLine.MetricsListen;
    if (commandLine.MetricsTopCount) settings.MetricsTopCount = *commandLine.MetricsTopCount;
    return settings;
}

std::string KorvaneHelpText() {
    return "Usage: KorvaneFree [OPTION]...\n"
           "The options below apply to this run; the settings window saves them in export.ini.\n"
           "\n"
           "  --notifications             tell warnings, antivirus findings and failed e-mail\n"
           "                              reports on the desktop\n"
           "  --no-notifications          no desktop notifications\n"
           "  --notify-new-programs       tell new programs too (with notifications on)\n"
           "  --no-notify-new-programs    do not tell new programs\n"
           "  --metrics-listen ADDRESS:PORT\n"
           "                              serve Prometheus metrics at this address, for\n"
           "                              example 127.0.0.1:9464: the figures on /metrics,\n"
           "                              the archive of executables on /metrics/archive;\n"
           "                              a bare port listens on 127.0.0.1\n"
           "  --no-metrics                no metrics endpoint\n"
           "  --metrics-top N             export the N executables using the most memory\n"
           "                              (1 to 1000, 20 by default)\n"
           "  --help                      show this text and end\n";
}

}  // namespace korvane
