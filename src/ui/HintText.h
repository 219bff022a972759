#pragma once

#include <QString>
#include <string>

namespace korvane {

// A hint that shows its text exactly. Hints that look like markup are drawn as rich text, so a
// text from outside (a process name, a path, a log line) that does is escaped for its hint.
QString HintText(const QString& text);
QString HintText(const std::string& text);

}  // namespace korvane
