#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>

#include "platform/TerminationSignalPipe.h"

namespace korvane {
namespace {

// The console handler runs on a thread of the system's and can only reach a plain variable; it
// holds the writing end of the socket pair.
std::atomic<SOCKET> signalWriteSocket{INVALID_SOCKET};

// Ctrl+C, Ctrl+Break, the console closing, and the user logging off or the system shutting down.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: {
            const SOCKET socket = signalWriteSocket.load();
            if (socket == INVALID_SOCKET) return FALSE;
            const char byte = 1;
            ::send(socket, &byte, 1, 0);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Windows has no socket pair: a listener on loopback takes one connection from this process and is
// closed again. The reading end does not block, as the window thread only drains what is there.
bool MakeSocketPair(SOCKET (&sockets)[2]) {
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    SOCKET writer = INVALID_SOCKET, reader = INVALID_SOCKET;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        ::listen(listener, 1) == 0) {
        writer = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (writer != INVALID_SOCKET &&
            ::connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            reader = ::accept(listener, nullptr, nullptr);
        }
    }
    ::closesocket(listener);
    u_long nonBlocking = 1;
    if (reader == INVALID_SOCKET || ::ioctlsocket(reader, FIONBIO, &nonBlocking) != 0) {
        if (writer != INVALID_SOCKET) ::closesocket(writer);
        if (reader != INVALID_SOCKET) ::closesocket(reader);
        return false;
    }
    sockets[0] = writer;
    sockets[1] = reader;
    return true;
}

class WindowsTerminationSignals final : public TerminationSignalPipe {
public:
    explicit WindowsTerminationSignals(const SOCKET (&sockets)[2]) : sockets_{sockets[0], sockets[1]} {
        signalWriteSocket = sockets_[0];
        ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    }
    ~WindowsTerminationSignals() override {
        ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        signalWriteSocket = INVALID_SOCKET;
        for (SOCKET socket : sockets_) ::closesocket(socket);
        ::WSACleanup();
    }
    WindowsTerminationSignals(const WindowsTerminationSignals&) = delete;
    WindowsTerminationSignals& operator=(const WindowsTerminationSignals&) = delete;

    std::intptr_t ReadableSocket() const override { return static_cast<std::intptr_t>(sockets_[1]); }
    void Drain() override {
        char buffer[16];
        while (::recv(sockets_[1], buffer, sizeof buffer, 0) > 0) {
        }
    }

private:
    SOCKET sockets_[2];
};

}  // namespace

std::unique_ptr<TerminationSignalPipe> WatchTerminationSignals() {
    WSADATA data{};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return nullptr;
    SOCKET sockets[2] = {INVALID_SOCKET, INVALID_SOCKET};
    if (!MakeSocketPair(sockets)) {
        ::WSACleanup();
        return nullptr;
    }
    return std::make_unique<WindowsTerminationSignals>(sockets);
}

}  // namespace korvane
