#include <gtest/gtest.h>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/ProcConnector.h"
#include "platform/linux/StartedProcessQueue.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// One netlink message as the kernel sends it: the header, the connector message, the event.
std::string Message(std::uint32_t idx, std::uint32_t what, const void* data, std::size_t dataBytes) {
    proc_event event{};
    event.what = static_cast<decltype(event.what)>(what);
    event.cpu = 1;
    std::memcpy(&event.event_data, data, dataBytes);
    const std::size_t payload = sizeof(proc_event);
    std::string bytes(NLMSG_SPACE(sizeof(cn_msg) + payload), '\0');
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof(cn_msg) + payload));
    header.nlmsg_type = NLMSG_DONE;
    cn_msg message{};
    message.id.idx = idx;
    message.id.val = CN_VAL_PROC;
    message.len = static_cast<std::uint16_t>(payload);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, &message, sizeof message);
    std::memcpy(bytes.data() + NLMSG_HDRLEN + sizeof message, &event, payload);
    return bytes;
}

std::string Exec(pid_t pid, pid_t tgid) {
    decltype(proc_event::event_data.exec) exec{pid, tgid};
    return Message(CN_IDX_PROC, proc_event::PROC_EVENT_EXEC, &exec, sizeof exec);
}

std::string Exit(pid_t tgid) {
    decltype(proc_event::event_data.exit) exit{};
    exit.process_pid = exit.process_tgid = tgid;
    return Message(CN_IDX_PROC, proc_event::PROC_EVENT_EXIT, &exit, sizeof exit);
}

std::string ThreadExit(pid_t thread, pid_t process) {
    decltype(proc_event::event_data.exit) exit{};
    exit.process_pid = thread;
    exit.process_tgid = process;
    return Message(CN_IDX_PROC, proc_event::PROC_EVENT_EXIT, &exit, sizeof exit);
}

std::string Fork(pid_t parent, pid_t child) {
    decltype(proc_event::event_data.fork) fork{parent, parent, child, child};
    return Message(CN_IDX_PROC, proc_event::PROC_EVENT_FORK, &fork, sizeof fork);
}

std::string Ack(std::uint32_t error) {
    return Message(CN_IDX_PROC, proc_event::PROC_EVENT_NONE, &error, sizeof error);
}

using Kind = ProcConnectorKind;

// The datagrams the kernel lets through the listener's filter, in the order they were sent.
std::vector<std::string> PassedThroughFilter(const std::vector<std::string>& datagrams) {
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, sockets) != 0) return {"no socket pair"};
    const std::vector<sock_filter> filter = ProcConnectorEventFilter();
    const sock_fprog program{static_cast<unsigned short>(filter.size()),
                             const_cast<sock_filter*>(filter.data())};
    std::vector<std::string> passed;
    if (::setsockopt(sockets[1], SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0)
        passed.push_back("filter refused");
    for (const std::string& datagram : datagrams)
        if (::send(sockets[0], datagram.data(), datagram.size(), 0) < 0) passed.push_back("not sent");
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t got = ::recv(sockets[1], buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0) break;
        passed.push_back(buffer.substr(0, static_cast<std::size_t>(got)));
    }
    ::close(sockets[0]);
    ::close(sockets[1]);
    return passed;
}

TEST(ProcConnector, ReadsEveryMessageOfAStreamAndStopsAtDamage) {
    // A thread's exec names its process (the thread group), as the kernel reports it.
    // The end of a thread other than the first is no end of its process.
    const std::string stream = Ack(0) + Exec(1200, 1200) + Fork(1200, 1201) + Exec(1202, 1201) +
                               ThreadExit(1203, 1200) + Exit(1200) +
                               Message(CN_IDX_CIFS, proc_event::PROC_EVENT_EXEC, "\x01\0\0\0\x01\0\0\0", 8);
    const ProcConnectorMessages whole = ParseProcConnectorDatagram(stream);
    EXPECT_FALSE(whole.Damaged);
    EXPECT_EQ(whole.Events, (std::vector<ProcConnectorEvent>{{Kind::Ack, 0, 0},
                                                             {Kind::Exec, 1200, 0},
                                                             {Kind::Other, 0, 0},
                                                             {Kind::Exec, 1201, 0},
                                                             {Kind::Other, 0, 0},
                                                             {Kind::Exit, 1200, 0}}))
        << "another connector's message is left out";

    EXPECT_EQ(ParseProcConnectorDatagram(Ack(EPERM)).Events,
              (std::vector<ProcConnectorEvent>{{Kind::Ack, 0, EPERM}}));
    EXPECT_TRUE(ParseProcConnectorDatagram("").Events.empty());

    // Cut anywhere inside the last message: the whole messages before it are kept.
    const std::string two = Exec(7, 7) + Exec(8, 8);
    for (std::size_t cut = Exec(7, 7).size() + 1; cut < two.size(); ++cut) {
        const ProcConnectorMessages cutShort =
            ParseProcConnectorDatagram(std::string_view(two).substr(0, cut));
        EXPECT_TRUE(cutShort.Damaged) << cut;
        EXPECT_EQ(cutShort.Events, (std::vector<ProcConnectorEvent>{{Kind::Exec, 7, 0}})) << cut;
    }

    // Lengths that do not fit: a netlink length past the end, or shorter than its header, and a
    // connector length past its message.
    for (const auto& [offset, value] : {std::pair<std::size_t, std::uint32_t>{0, 100000}, {0, 3}}) {
        std::string bad = Exec(9, 9);
        std::memcpy(bad.data() + offset, &value, sizeof value);
        const ProcConnectorMessages parsed = ParseProcConnectorDatagram(Exec(7, 7) + bad);
        EXPECT_TRUE(parsed.Damaged);
        EXPECT_EQ(parsed.Events.size(), 1u);
    }
    std::string longPayload = Exec(9, 9);
    const std::uint16_t tooLong = 60000;
    std::memcpy(longPayload.data() + NLMSG_HDRLEN + offsetof(cn_msg, len), &tooLong, sizeof tooLong);
    EXPECT_TRUE(ParseProcConnectorDatagram(longPayload).Damaged);

    // An event of an unknown kind, and a known kind too short to hold its fields.
    EXPECT_EQ(ParseProcConnectorDatagram(Message(CN_IDX_PROC, 0x12345, "", 0)).Events,
              (std::vector<ProcConnectorEvent>{{Kind::Other, 0, 0}}));
}

TEST(ProcConnector, TheListenRequestIsOneConnectorMessage) {
    const std::string request = ProcConnectorListenRequest(true, 0);
    ASSERT_EQ(request.size(), NLMSG_LENGTH(sizeof(cn_msg) + sizeof(std::uint32_t)));
    cn_msg message{};
    std::memcpy(&message, request.data() + NLMSG_HDRLEN, sizeof message);
    EXPECT_EQ(message.id.idx, static_cast<std::uint32_t>(CN_IDX_PROC));
    std::uint32_t operation = 0;
    std::memcpy(&operation, request.data() + NLMSG_HDRLEN + sizeof message, sizeof operation);
    EXPECT_EQ(operation, static_cast<std::uint32_t>(PROC_CN_MCAST_LISTEN));
}

// The queue over a process table on disk: what an exec keeps, and what it costs nothing to leave.
TEST(StartedProcessQueue, KeepsEachNewExecutableOnceAndCountsWhatDoesNotFit) {
    const test::TempFolder root;
    for (const auto& [pid, exe] : {std::pair<const char*, const char*>{"100", "/opt/new/tool"},
                                   {"101", "/opt/new/tool"},
                                   {"102", "/usr/bin/known"},
                                   {"103", "/opt/other"},
                                   {"104", "/opt/third"}}) {
        fs::create_directories(root / pid);
        fs::create_symlink(exe, root / pid / "exe");
    }
    test::WriteBytes(root / "100" / "statm", "2000 300 10 1 0 50 0\n");
    LinuxPlatform platform(root, "/nonexistent");
    StartedProcessQueue queue(platform, 2);
    queue.MarkKnown({"/usr/bin/known"});

    for (const ProcessId pid : {100u, 101u, 102u, 999u}) queue.Handle({Kind::Exec, pid, 0});
    queue.Handle({Kind::Exit, 103, 0});  // only an exec tells of a program
    queue.Handle({Kind::Exec, 103, 0});
    queue.Handle({Kind::Exec, 104, 0});  // past the limit of two
    const StartedProcesses taken = queue.Take();
    ASSERT_EQ(taken.Processes.size(), 2u);
    EXPECT_EQ(taken.Processes[0].PID, 100u);
    EXPECT_EQ(taken.Processes[0].ImageName, "tool");
    EXPECT_EQ(TextOf(taken.Processes[0].Path.Text), "/opt/new/tool");
    EXPECT_EQ(taken.Processes[0].WorkingSetBytes, 300u * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(TextOf(taken.Processes[1].Path.Text), "/opt/other");
    EXPECT_EQ(taken.Processes[1].WorkingSetBytes, std::nullopt) << "an unreadable figure stays empty";
    EXPECT_GT(taken.Processes[1].SeenMonotonicNs, 0u);
    EXPECT_EQ(taken.Dropped, 1u);

    // After a take the same executable is kept again; a forgotten known one is no longer left out.
    queue.ForgetKnown();
    queue.Handle({Kind::Exec, 101, 0});
    queue.Handle({Kind::Exec, 102, 0});
    const StartedProcesses next = queue.Take();
    ASSERT_EQ(next.Processes.size(), 2u);
    EXPECT_EQ(TextOf(next.Processes[1].Path.Text), "/usr/bin/known");
    EXPECT_EQ(next.Dropped, 0u);

    // The file the kernel announced for the start names a process that has ended; a process still
    // there is named by its own entry, as the snapshot would.
    queue.Handle({Kind::Exec, 998, 0}, "/opt/ended tool");
    queue.Handle({Kind::Exec, 103, 0}, "/opt/announced");
    const StartedProcesses announced = queue.Take();
    ASSERT_EQ(announced.Processes.size(), 2u);
    EXPECT_EQ(announced.Processes[0].Path.Kind, ImagePathKind::Found);
    EXPECT_EQ(TextOf(announced.Processes[0].Path.Text), "/opt/ended tool");
    EXPECT_EQ(announced.Processes[0].ImageName, "ended tool");
    EXPECT_EQ(announced.Processes[0].WorkingSetBytes, std::nullopt);
    EXPECT_EQ(TextOf(announced.Processes[1].Path.Text), "/opt/other");
}

TEST(ProcConnectorFilter, OnlyStartsAndTheEndsOfWholeProcessesWakeTheListener) {
    decltype(proc_event::event_data.comm) name{};
    name.process_pid = name.process_tgid = 1234;
    const std::string comm = Message(CN_IDX_PROC, proc_event::PROC_EVENT_COMM, &name, sizeof name);
    const std::vector<std::string> passed = PassedThroughFilter(
        {Fork(1, 1234), Exec(1234, 1234), ThreadExit(1235, 1234), comm, Exec(1236, 1234), Exit(1234)});
    EXPECT_EQ(passed, (std::vector<std::string>{Exec(1234, 1234), Exec(1236, 1234), Exit(1234)}));
    for (const std::string& datagram : passed)
        EXPECT_FALSE(ParseProcConnectorDatagram(datagram).Events.empty());
}

}  // namespace
}  // namespace korvane
