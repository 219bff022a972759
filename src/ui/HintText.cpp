#include "ui/HintText.h"

#include <QTextDocument>

namespace korvane {

QString HintText(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // Kept on its lines and unwrapped, as a plain hint is.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString HintText(const std::string& text) { return HintText(QString::fromStdString(text)); }

}  // namespace korvane
