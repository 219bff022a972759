/*
 * Catches exceptions escaping any event handler, writes them to standard error, and keeps the
 * event loop running.
 */
#include "ui/GuardedApplication.h"

#include <cstdio>
#include <exception>

namespace korvane {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "An event handler failed and the program goes on: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "An event handler failed with an unknown error and the program goes on\n");
    }
    // An event whose handler threw is reported as not handled.
    return false;
}

}  // namespace korvane
