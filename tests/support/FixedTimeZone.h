#pragma once

// The TZ variable fixes the zone only where the C library reads it; Windows takes its zone from
// the system's settings alone.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace korvane::test {

// Runs each test under a fixed time zone and puts the machine's back afterwards.
class FixedTimeZone : public testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    static void Use(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

}  // namespace korvane::test

#endif
