#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/SharedTexts.h"
#include "platform/Platform.h"

namespace korvane {

// What the enumeration reads first of a process it has not seen before.
struct ProcessImage {
    std::string ImageName;
    ImagePathKind PathKind = ImagePathKind::Found;
    std::string PathText;  // the path, or the system's text for why it could not be read
};

// The user and command line of a process, read once when the process list first asks for them.
struct KnownDetails {
    SharedText User;
    std::string CommandLine;
};

// What the enumeration has read of one process that stays true while it runs the same program:
// its image name and path, and once the details were asked for, its user and command line. The
// texts that many processes have alike (the name and path of one program, a user) are shared,
// and the details, which most runs never show, take room only once they were read.
struct KnownProcess {
    SharedText ImageName;
    ImagePath Path;
    std::unique_ptr<KnownDetails> Details;
};

// The processes of the last enumeration, so that a process seen before costs one read of its stat
// per pass instead of its executable link, status and command line again. An entry belongs to a
// PID with the start time and the name that stat gave: a later process under the same PID has
// another start time, and a process that executes another program changes its name, so either is
// read afresh. A process that gives itself a new command line or user without executing anything
// keeps the ones first read, as the usual process viewers do. Not synchronised: its owner holds a
// lock around each pass.
class ProcessReadCache {
public:
    // Starts a pass: every process not looked up by its end is forgotten then.
    void BeginPass();
    // The entry of the process when it is the one seen before; otherwise none, and a stale entry
    // of the PID is dropped. Either way the PID counts as seen in this pass.
    KnownProcess* Find(ProcessId pid, std::uint64_t startTime, std::string_view name);
    // Keeps what was read of the process, replacing what the PID had.
    KnownProcess& Remember(ProcessId pid, std::uint64_t startTime, std::string_view name,
                           const ProcessImage& image);
    // The one copy of a text that the entries share.
    SharedText Share(std::string_view text) { return texts_.Share(text); }
    // Forgets the processes this pass did not look up: they ended.
    void EndPass();

    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t StartTime = 0;
        SharedText Name;
        std::uint64_t Pass = 0;
        KnownProcess Process;
    };
    std::unordered_map<ProcessId, Entry> entries_;
    SharedTexts texts_;
    std::uint64_t pass_ = 0;
};

}  // namespace korvane
