/*
 * Decodes datagrams of the kernel's process connector into start, end and acknowledgement events,
 * and builds what the listener hands the kernel: the request to start or stop sending, and a
 * socket filter. ParseProcConnectorDatagram walks the netlink messages and passes each process
 * connector payload to EventOf. Every offset comes from the kernel's own structures, so the
 * parser, the request and the filter share one layout.
 */
#include "platform/linux/ProcConnector.h"

#include <arpa/inet.h>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>

#include <cstddef>
#include <cstring>

namespace korvane {
namespace {

// The kernel's event records, nested in an unnamed union of proc_event.
using ExecData = decltype(proc_event::event_data.exec);
using ExitData = decltype(proc_event::event_data.exit);

template <class T>
T ReadAt(std::string_view bytes, std::size_t offset) {
    // Copying into a zeroed local avoids reading through an unaligned pointer into the buffer; the
    // caller must make sure that offset plus sizeof(T) lies within bytes.
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The event of one connector message's payload; Other for one too short to tell.
ProcConnectorEvent EventOf(std::string_view payload) {
    constexpr std::size_t DataOffset = offsetof(proc_event, event_data);
    // A defaulted event is Other with PID and Error 0, which is what every short or unknown
    // payload gives.
    if (payload.size() < DataOffset) return {};
    const auto what = ReadAt<std::uint32_t>(payload, offsetof(proc_event, what));
    const std::string_view data = payload.substr(DataOffset);
    switch (what) {
        case proc_event::PROC_EVENT_NONE:
            if (data.size() < sizeof(std::uint32_t)) return {};
            return {ProcConnectorKind::Ack, 0, ReadAt<std::uint32_t>(data, 0)};
        case proc_event::PROC_EVENT_EXEC:
            if (data.size() < sizeof(ExecData)) return {};
            return {ProcConnectorKind::Exec,
                    static_cast<ProcessId>(ReadAt<__kernel_pid_t>(data, offsetof(ExecData, process_tgid))),
                    0};
        case proc_event::PROC_EVENT_EXIT: {
            // Only the PID and thread group, which come before exit_code, have to be present.
            if (data.size() < offsetof(ExitData, exit_code)) return {};
            const auto thread = ReadAt<__kernel_pid_t>(data, offsetof(ExitData, process_pid));
            const auto process = ReadAt<__kernel_pid_t>(data, offsetof(ExitData, process_tgid));
            // The end of one of its threads is not the end of the process.
            if (thread != process) return {};
            return {ProcConnectorKind::Exit, static_cast<ProcessId>(process), 0};
        }
        default:
            return {};
    }
}

}  // namespace

ProcConnectorMessages ParseProcConnectorDatagram(std::string_view bytes) {
    ProcConnectorMessages parsed;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::string_view rest = bytes.substr(at);
        if (rest.size() < sizeof(nlmsghdr)) {
            parsed.Damaged = true;
            break;
        }
        const auto header = ReadAt<nlmsghdr>(rest, 0);
        // A length below the header would never move the walk forward, and one past the data would
        // read beyond it; either ends the walk, and the events already taken are kept.
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > rest.size()) {
            parsed.Damaged = true;
            break;
        }
        const std::string_view body = rest.substr(NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN);
        // The connector sends each event as a message of its own with the type NLMSG_DONE.
        if (header.nlmsg_type == NLMSG_DONE && body.size() >= sizeof(cn_msg)) {
            const auto message = ReadAt<cn_msg>(body, 0);
            if (message.len > body.size() - sizeof(cn_msg)) {
                parsed.Damaged = true;
                break;
            }
            if (message.id.idx == CN_IDX_PROC && message.id.val == CN_VAL_PROC)
                parsed.Events.push_back(EventOf(body.substr(sizeof(cn_msg), message.len)));
        }
        // Messages start on 4-byte boundaries, so a length of 42 moves on by 44; stepping past the
        // end simply ends the loop.
        at += NLMSG_ALIGN(header.nlmsg_len);
    }
    return parsed;
}

std::string ProcConnectorListenRequest(bool listen, std::uint32_t ownPort) {
    const std::uint32_t operation = listen ? PROC_CN_MCAST_LISTEN : PROC_CN_MCAST_IGNORE;
    // With the 16-byte netlink header and the 20-byte cn_msg this is 40 bytes; the zero fill
    // leaves any padding zero.
    std::string bytes(NLMSG_LENGTH(sizeof(cn_msg) + sizeof operation), '\0');
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(bytes.size());
    header.nlmsg_type = NLMSG_DONE;
    header.nlmsg_pid = ownPort;
    cn_msg message{};
    message.id.idx = CN_IDX_PROC;
    message.id.val = CN_VAL_PROC;
    message.len = sizeof operation;
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, &message, sizeof message);
    std::memcpy(bytes.data() + NLMSG_HDRLEN + sizeof message, &operation, sizeof operation);
    return bytes;
}

std::vector<sock_filter> ProcConnectorEventFilter() {
    // The filter reads the datagram's words in network order.
    constexpr std::uint32_t Event = NLMSG_HDRLEN + sizeof(cn_msg);
    constexpr std::uint32_t What = Event + offsetof(proc_event, what);
    constexpr std::uint32_t Data = Event + offsetof(proc_event, event_data);
    constexpr std::uint32_t ExitPid = Data + offsetof(ExitData, process_pid);
    constexpr std::uint32_t ExitTgid = Data + offsetof(ExitData, process_tgid);
    // The kernel's host-order constants are turned the same way as the loaded words; the PID and
    // the thread group compare equal in either order.
    const std::uint32_t exec = htonl(proc_event::PROC_EVENT_EXEC);
    const std::uint32_t exit = htonl(proc_event::PROC_EVENT_EXIT);
    // Jump counts skip instructions after the jump: from 1, a skip of 5 lands on 7 (keep); from 2,
    // a skip of 5 lands on 8 (drop); from 6, a skip of 1 lands on 8. Returning 0xffffffff keeps
    // the whole datagram, and returning 0 drops it.
    return {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, What),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, exec, 5, 0),  // a start: kept
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, exit, 0, 5),  // neither a start nor an end: dropped
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ExitTgid),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ExitPid),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_X, 0, 0, 1),  // the end of the thread that is the process
        BPF_STMT(BPF_RET | BPF_K, 0xffffffff),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
}

}  // namespace korvane
