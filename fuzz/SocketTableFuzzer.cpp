// /proc/net/{tcp,tcp6,udp,udp6} and the fd links of the Linux backend.
#include "FuzzFolder.h"
#include "platform/linux/SocketTables.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    const auto rows = ParseSocketTable(text);
    // The filter keeps even inodes only, so on the same text it can never yield more rows than the
    // unfiltered parse.
    const auto wanted = ParseSocketTable(text, [](std::uint64_t inode) { return inode % 2 == 0; });
    fuzz::Require(wanted.size() <= rows.size());
    // Each parsed row's kernel state is mapped, whatever value the text gave it.
    for (const SocketRow& row : rows) (void)TcpStateValue(row.KernelState);
    (void)ParseSocketAddress(text);
    (void)ParseSocketLink(text);
    return 0;
}
