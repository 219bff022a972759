#include "ui/PlainStyleSheets.h"

#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "ui/FormColours.h"
#include "ui/PlainStyle.h"

namespace korvane {
namespace {

QFont StyledFont(const QWidget& widget, const PlainStyle& style) {
    QFont font = widget.font();
    if (style.PixelSize) font.setPixelSize(*style.PixelSize);
    if (style.Bold) font.setBold(true);
    return font;
}

void Apply(QWidget& widget, const PlainStyle& style) {
    if (style.PixelSize || style.Bold) {
        widget.setFont(StyledFont(widget, style));
        // A sheet's font reaches every widget inside. Most take their parent's font anyway; a
        // widget whose class has a font of its own (a list's header) is given it.
        for (QWidget* inside : widget.findChildren<QWidget*>())
            if (const QFont font = StyledFont(*inside, style); font != inside->font()) inside->setFont(font);
    }
    if (style.Text || style.Background) {
        QPalette palette = widget.palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            if (style.Text) {
                const QColor text = ToQColor(*style.Text);
                for (const auto role :
                     {QPalette::ButtonText, widget.foregroundRole(), QPalette::WindowText, QPalette::Text})
                    palette.setColor(group, role, text);
            }
            if (style.Background) {
                const QColor back = ToQColor(*style.Background);
                for (const auto role :
                     {QPalette::Base, QPalette::Button, widget.backgroundRole(), QPalette::Window})
                    palette.setColor(group, role, back);
            }
        }
        widget.setPalette(palette);
        if (style.Background) widget.setAutoFillBackground(true);
    }
}

// Whether a widget above this one has a sheet, which then styles this one too: its own sheet is
// kept, as a font and palette of its own would meet that sheet's rules differently.
bool UnderSheet(const QWidget& widget) {
    for (const QWidget* above = widget.parentWidget(); above; above = above->parentWidget())
        if (!above->styleSheet().isEmpty()) return true;
    return false;
}

// Whether a sheet's look lies only in the font and colours it gives, as for a label: a push
// button, an edit box or a list drawn through a sheet lay out their contents a pixel or two apart
// from how the plain style does, so theirs, and those of the widgets holding them, stay sheets.
bool DrawnAlike(const QWidget& widget) {
    const auto alike = [](const QWidget& w) { return qobject_cast<const QLabel*>(&w); };
    if (!alike(widget)) return false;
    const auto inside = widget.findChildren<QWidget*>();
    return std::all_of(inside.begin(), inside.end(), [&](const QWidget* w) { return alike(*w); });
}

void ApplyPlainSheet(QWidget& widget) {
    const QVariant value = widget.property(PlainStyleSheetProperty);
    if (!value.isValid()) return;
    widget.setProperty(PlainStyleSheetProperty, QVariant());
    const QString sheet = value.toString();
    const auto style = ParsePlainStyle(sheet.toStdString());
    if (style && !UnderSheet(widget) && DrawnAlike(widget))
        Apply(widget, *style);
    else
        widget.setStyleSheet(sheet);
}

}  // namespace

void ApplyPlainStyleSheets(QWidget& window) {
    // Parents before their children, so that a child's own font or colours go over its parent's.
    ApplyPlainSheet(window);
    for (QWidget* widget : window.findChildren<QWidget*>()) ApplyPlainSheet(*widget);
}

}  // namespace korvane
