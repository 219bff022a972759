#pragma once

namespace korvane {

// Whether the endpoint tables of the system can be read now; the network monitor asks it before
// it starts watching a process.
class TcpAvailability {
public:
    virtual bool TCPAvailable() const = 0;

protected:
    ~TcpAvailability() = default;
};

}  // namespace korvane
