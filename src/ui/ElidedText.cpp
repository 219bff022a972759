/*
 * Fits one-line text to labels and buttons by eliding it on the right and moving the full text
 * into the tooltip. On first use, a TextElider child object is attached to each control to hold
 * the whole text and the control's own hint. The public setters find or create that elider and
 * hand it the new value. The elider watches resize, show, font, style and polish events to recut
 * the text whenever the width may have changed. TextRoom measures that width for each kind of
 * control.
 */
#include "ui/ElidedText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

#include "ui/HintText.h"

namespace korvane {
namespace {

// Each control character, newlines and tabs included, becomes one space, so the length is
// unchanged and the text cannot wrap.
QString OneLine(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return text;
}

// Keeps a control's whole text and hint and shows as much of the text as its width allows.
class TextElider final : public QObject {
public:
    // The elider is parented to the control, so it is deleted with it. The control's tooltip at
    // this moment becomes the starting hint.
    explicit TextElider(QWidget& control) : QObject(&control), control_(control), hint_(control.toolTip()) {
        control.installEventFilter(this);
    }

    // The lookup searches the control's children, so every later call reuses the elider made
    // first.
    static TextElider& Of(QWidget& control) {
        for (QObject* child : control.children())
            if (auto* elider = dynamic_cast<TextElider*>(child)) return *elider;
        return *new TextElider(control);
    }

    void SetText(const QString& text) {
        QString line = OneLine(text);
        // The same text again changes nothing: a status told for every process of a pass costs no
        // layout of its text.
        if (hasText_ && line == text_) return;
        text_ = std::move(line);
        hasText_ = true;
        Show();
    }
    void SetHint(const QString& hint) {
        hint_ = hint;
        Show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Polish:
                Show();
                break;
            default:
                break;
        }
        // The event is passed on, so the control still handles it itself.
        return QObject::eventFilter(watched, event);
    }

private:
    void Show() {
        // Without a text, only the hint is applied and the control's own text is left as it
        // stands.
        if (!hasText_) {
            control_.setToolTip(HintText(hint_));
            return;
        }
        // A control not yet shown has no width of its own yet: it is cut when it is shown.
        const QString shown =
            control_.isVisible()
                ? control_.fontMetrics().elidedText(text_, Qt::ElideRight, std::max(TextRoom(control_), 0))
                : text_;
        // Text is set only when it differs, to avoid needless updates. Widgets other than labels
        // and buttons get only the tooltip.
        if (auto* label = qobject_cast<QLabel*>(&control_)) {
            if (label->text() != shown) label->setText(shown);
        } else if (auto* button = qobject_cast<QAbstractButton*>(&control_)) {
            if (button->text() != shown) button->setText(shown);
        }
        QString hint = hint_;
        // Cut text puts the whole text first in the hint, with the control's hint on the next
        // line. An empty hint, or one equal to the text, gives the text alone. Example:
        // "C:\\long\\path" shown cut, with hint "Folder", gives the tooltip
        // "C:\\long\\path\nFolder".
        if (shown != text_)
            hint = hint_.isEmpty() || hint_ == text_ ? text_ : text_ + QLatin1Char('\n') + hint_;
        const QString shownHint = HintText(hint);
        if (control_.toolTip() != shownHint) control_.setToolTip(shownHint);
    }

    QWidget& control_;
    QString text_;
    QString hint_;
    bool hasText_ = false;
};

int LabelRoom(const QLabel& label) {
    int indent = label.indent();
    // A negative indent means automatic: half the width of an 'x' when the label has a frame, none
    // otherwise. With an 'x' 8 pixels wide, the indent is 4.
    if (indent < 0)
        indent = label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // The indent counts only for left or right alignment, so a centred label gets its whole width.
    if (!(label.alignment() & (Qt::AlignLeft | Qt::AlignRight))) indent = 0;
    // The margin counts on both sides. Contents 200 wide, margin 3 and indent 4 leave 200 - 6 - 4
    // = 190.
    return label.contentsRect().width() - 2 * label.margin() - indent;
}

int ButtonRoom(const QAbstractButton& button) {
    // The option carries the button's state, text, icon and icon size, so the style sizes the
    // contents for this very button.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    // Check boxes and radio buttons use their own contents element, which leaves out the
    // indicator.
    if (qobject_cast<const QCheckBox*>(&button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(&button)) contents = QStyle::SE_RadioButtonContents;
    int room = button.style()->subElementRect(contents, &option, &button).width();
    // A push button draws its icon inside the contents, beside the text.
    if (contents == QStyle::SE_PushButtonContents && !button.icon().isNull())
        room -= button.iconSize().width() + 4;
    return room;
}

}  // namespace

void SetElidedText(QLabel& label, const QString& text) { TextElider::Of(label).SetText(text); }
void SetElidedText(QAbstractButton& button, const QString& text) { TextElider::Of(button).SetText(text); }
void SetElidedHint(QWidget& control, const QString& hint) { TextElider::Of(control).SetHint(hint); }

int TextRoom(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return LabelRoom(*label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return ButtonRoom(*button);
    // Any other widget gets its whole contents width.
    return control.contentsRect().width();
}

}  // namespace korvane
