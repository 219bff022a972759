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
// The whole text of a label too narrow for it, which shows its beginning and "…": its hint starts
// with the whole text.
inline QString WholeText(const QLabel& label) {
    const QString shown = ShownText(label);
    return shown.endsWith(QChar(0x2026)) ? ShownHint(label).section('\n', 0, 0) : shown;
}

// Process names as hostile as a process can choose them.
inline const QStringList HostileNames = {
    "<h1>BIG<i>html",         "<p style=\"font-size:400px\">X",
    "semi;colon;name",        "\"quoted\" 'name'",
    "carriage\rreturn",       "line\nfeed",
    "<b>bold</b> & <script>",
};

}  // namespace korvane::test
