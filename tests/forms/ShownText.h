#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace korvane::test {

// The text that a label or a hint puts on the screen, read the way Qt reads it: as markup when it
// is rich text, or when its format is left automatic and the text looks like markup.
inline QString ShownText(const QString& text, Qt::TextFormat format) {
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}
inline QString ShownText(const QLabel& label) { return ShownText(label.text(), label.textFormat()); }
// Hints have no format of their own: they are always read automatically.
inline QString ShownHint(const QWidget& widget) { return ShownText(widget.toolTip(), Qt::AutoText); }

// Process names as hostile as a process can choose them.
inline const QStringList HostileNames = {
    "<h1>BIG<i>html",         "<p style=\"font-size:400px\">X",
    "semi;colon;name",        "\"quoted\" 'name'",
    "carriage\rreturn",       "line\nfeed",
    "<b>bold</b> & <script>",
};

}  // namespace korvane::test
