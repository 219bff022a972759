/*
 * Reads the kernel's byte streams and tables for the fanotify watch. One function splits a read of
 * fanotify events into mask, descriptor and PID, stopping at the first damaged event. The other
 * picks the mount points of /proc/self/mountinfo that allow execution, with their escapes decoded.
 */
#include "platform/linux/FanotifyEvents.h"

#include <sys/fanotify.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace korvane {
namespace {

// A mountinfo field with its octal escapes (\040 for a space ...) turned back into bytes.
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs a backslash followed by three octal digits; a shorter or non-octal tail
        // is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                // The three digits are read base 8: "040" gives 0*64 + 4*8 + 0 = 32.
                text += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

bool HasOption(std::string_view options, std::string_view wanted) {
    std::size_t at = 0;
    while (at <= options.size()) {
        // A missing comma ends the last item at the end of the text. Whole items are compared, so
        // "noexecx" does not match "noexec".
        const std::size_t end = std::min(options.find(',', at), options.size());
        if (options.substr(at, end - at) == wanted) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

FanotifyEvents ParseFanotifyEvents(std::string_view bytes) {
    FanotifyEvents parsed;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::string_view rest = bytes.substr(at);
        fanotify_event_metadata event{};
        // A partial header cannot be read, so the rest is dropped; the events before it are kept.
        if (rest.size() < sizeof event) {
            parsed.Damaged = true;
            break;
        }
        std::memcpy(&event, rest.data(), sizeof event);
        // Since event_len is at least the header size, each step moves forward, and no event is
        // read past the bytes given.
        if (event.vers != FANOTIFY_METADATA_VERSION || event.metadata_len < sizeof event ||
            event.event_len < event.metadata_len || event.event_len > rest.size()) {
            parsed.Damaged = true;
            break;
        }
        parsed.Events.push_back({event.mask, event.fd, event.pid});
        at += event.event_len;
    }
    return parsed;
}

std::vector<std::string> ExecutableMountPoints(std::string_view mountinfo) {
    std::vector<std::string> points;
    std::istringstream lines{std::string(mountinfo)};
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options ...
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options;
        // Lines with fewer than six fields are skipped. Unescaping happens after the split,
        // because escapes keep spaces out of the fields.
        if (!(fields >> id >> parent >> device >> root >> point >> options)) continue;
        if (!HasOption(options, "noexec")) points.push_back(Unescaped(point));
    }
    return points;
}

}  // namespace korvane
