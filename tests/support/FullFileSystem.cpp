#include "support/FullFileSystem.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

}  // namespace

FullFileSystem::FullFileSystem(std::size_t sizeBytes) : data_(folder_ / "data") {
    if (::geteuid() != 0) {
        unavailable_ = "a file system of the test's own needs root rights (CAP_SYS_ADMIN)";
        return;
    }
    // A namespace of this process's own, with every mount private in it, so that the new mount
    // is seen by no other process and is gone with this one even if the test never unmounts it.
    if (::unshare(CLONE_NEWNS) != 0) {
        unavailable_ = Reason("no mount namespace of the test's own (unshare)");
        return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        unavailable_ = Reason("the mounts cannot be made private");
        return;
    }
    // Few inodes, so that FillInodes is quick.
    const std::string options = "size=" + std::to_string(sizeBytes) + ",nr_inodes=1024,mode=0755";
    if (::mount("tmpfs", folder_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        unavailable_ = Reason("no tmpfs can be mounted");
        return;
    }
    mounted_ = true;
    fs::create_directory(data_);
}

FullFileSystem::~FullFileSystem() {
    // Detached with what was lent to it, even while a file on it is still open, so that the
    // folder can go.
    if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
}

void FullFileSystem::Fill() {
    const int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> zeros(64 * 1024, '\0');
    // A write that does not fit is cut short at the last free byte; the next one fails.
    while (::write(fd, zeros.data(), zeros.size()) > 0 || errno == EINTR) {
    }
    ::close(fd);
}

bool FullFileSystem::Lend(const fs::path& outside, const fs::path& relative) {
    const fs::path inside = data_ / relative;
    std::error_code error;
    if (fs::is_directory(outside))
        fs::create_directories(inside, error);
    else
        ::close(::open(inside.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    return !error && ::mount(outside.c_str(), inside.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

void FullFileSystem::FillInodes() {
    const fs::path inodes = folder_ / ".inodes";
    if (::mkdir(inodes.c_str(), 0700) != 0) return;
    for (int i = 0;; ++i) {
        const int fd =
            ::open((inodes / std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ::close(fd);
    }
}

void FullFileSystem::Free() {
    ::unlink((folder_ / ".filler").c_str());
    std::error_code ignored;
    fs::remove_all(folder_ / ".inodes", ignored);
}

bool FullFileSystem::HasRoom() const {
    const fs::path probe = folder_ / ".probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    ::unlink(probe.c_str());
    return written;
}

}  // namespace korvane::test
