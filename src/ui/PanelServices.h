#pragma once

#include <string>

class QWidget;

namespace korvane {

// The main panel as the side windows use it; the panel itself provides it.
class PanelServices {
public:
    virtual ~PanelServices() = default;

    // The main window's status line.
    virtual void SetStatusLine(const std::string& text) = 0;
    // The main window; a side window fills this window's monitor at its first showing.
    virtual const QWidget* MainWindow() const = 0;
};

}  // namespace korvane
