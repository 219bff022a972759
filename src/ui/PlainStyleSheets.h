#pragma once

class QWidget;

namespace korvane {

// The forms' widgets whose style sheet only sets their font and colours (see ParsePlainStyle) hold
// it in this property rather than as a sheet. Qt styles every widget with a sheet through a style
// of its own with caches of rules, several kilobytes a widget, which the few hundred labels of
// the windows would keep for the whole run, and keeps some of it even after the sheet is taken
// away; a font and a palette give the same look.
inline constexpr char PlainStyleSheetProperty[] = "plainStyleSheet";

// Gives the window and each widget in it that holds a plain sheet the font and palette the sheet
// would give: the colours of every state, disabled included, and the font of every widget inside,
// as a sheet gives them. A widget inside one that has a real sheet gets its plain sheet as a real
// one, as the two would meet differently. Called once a form is set up, before it is first shown.
void ApplyPlainStyleSheets(QWidget& window);

}  // namespace korvane
