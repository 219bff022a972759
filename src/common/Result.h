#pragma once

#include <optional>
#include <string>
#include <utility>

namespace korvane {

// A value or the text of what went wrong. The text is the system's own message where there is one.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result Failure(std::string error) { return Result(std::move(error), 0); }

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    const T& Value() const { return *value_; }
    T& Value() { return *value_; }
    const T* operator->() const { return &*value_; }
    const std::string& Error() const { return error_; }

private:
    Result(std::string error, int) : error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

// The outcome of an operation that gives back nothing but success or a reason. A failure is a
// failure whatever its text, an empty one included; only Success() makes a success.
class Status {
public:
    Status() = default;  // a success
    static Status Success() { return Status(); }
    static Status Failure(std::string error) { return Status(std::move(error), true); }

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }

    std::string Error;  // what went wrong; empty on success

private:
    Status(std::string error, bool failed) : Error(std::move(error)), failed_(failed) {}
    bool failed_ = false;
};

// A message followed by the reason on a line of its own, when there is one, so that a failure
// says what failed.
inline std::string WithReason(std::string message, const std::string& reason) {
    if (!reason.empty()) (message += '\n') += reason;
    return message;
}

}  // namespace korvane
