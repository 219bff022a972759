#include "processes/ImagePathWarning.h"

#include <algorithm>

#include "processes/CommandLineText.h"

namespace korvane {
namespace {

// The warning is one line of the panel: a few processes are named, the rest counted.
constexpr std::size_t NamedProcesses = 3;

}  // namespace

std::string ImagePathWarning(const std::vector<UnreadImagePath>& unread, std::string_view advice) {
    if (unread.empty()) return {};
    std::string text = "Could not read the executable path of " + std::to_string(unread.size()) +
                       (unread.size() == 1 ? " process: " : " processes: ");
    const std::size_t named = std::min(unread.size(), NamedProcesses);
    for (std::size_t i = 0; i < named; ++i) {
        const UnreadImagePath& process = unread[i];
        if (i > 0) text += "; ";
        // A name is outside text: the warning stays one line whatever it holds.
        text += CommandLineText(process.Name) + " [" + std::to_string(process.PID) + "] " +
                CommandLineText(process.Reason);
    }
    if (unread.size() > named) text += "; and " + std::to_string(unread.size() - named) + " more";
    text += ".";
    if (!advice.empty()) (text += " ") += advice;
    return text;
}

}  // namespace korvane
