/*
 * Turns user and group IDs into names through the reentrant getpwuid_r and getgrgid_r, sharing one
 * loop that grows the buffer.
 */
#include "platform/linux/UserDatabase.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <vector>

namespace korvane {
namespace {

// Runs one reentrant look-up, growing its buffer while the entry does not fit.
template <class Entry, class Id, class LookUp, class NameOf>
std::optional<std::string> LookUpName(Id id, LookUp lookUp, NameOf nameOf) {
    std::vector<char> buffer(1024);
    Entry entry{};
    Entry* found = nullptr;
    // The buffer doubles from 1024 bytes while the call reports ERANGE, up to 65536, which makes
    // seven tries at most. Any other error, or no entry, leaves found null and gives nullopt.
    while (lookUp(id, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 65536)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || nameOf(*found) == nullptr) return std::nullopt;
    return std::string(nameOf(*found));
}

}  // namespace

std::optional<std::string> UserNameFor(uid_t uid) {
    return LookUpName<passwd>(uid, ::getpwuid_r, [](const passwd& entry) { return entry.pw_name; });
}

std::optional<std::string> GroupNameFor(gid_t gid) {
    return LookUpName<group>(gid, ::getgrgid_r, [](const group& entry) { return entry.gr_name; });
}

}  // namespace korvane
