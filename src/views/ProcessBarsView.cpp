/*
 * Paints a ProcessGraphLayout as outlined bars and coloured text labels, and answers tooltip
 * events with the hint of the item under the cursor. SetLayout replaces the layout and asks for a
 * repaint. paintEvent and HintAt measure labels with the same font, so a hint is found exactly
 * where its text was drawn.
 */
#include "views/ProcessBarsView.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/FormColours.h"
#include "ui/HintText.h"

namespace korvane {
namespace {

constexpr Rgb CurrentBarFill{197, 220, 245};
constexpr Rgb MaxBarFill{255, 147, 147};
constexpr Rgb BarOutline{128, 128, 128};

// Each label kind has its own text colour; the PID label and any other kind fall to the default.
QColor LabelColour(GraphItemKind kind) {
    switch (kind) {
        case GraphItemKind::CurrentLabel:
            return QColor(0, 128, 0);
        case GraphItemKind::MaxLabel:
            return ToQColor(colours::Maroon);
        case GraphItemKind::NameLabel:
            return QColor(0, 128, 128);
        default:
            return ToQColor(colours::Olive);
    }
}

bool IsBar(GraphItemKind kind) { return kind == GraphItemKind::MaxBar || kind == GraphItemKind::CurrentBar; }

}  // namespace

TProcessBarsView::TProcessBarsView(QWidget* parent) : QWidget(parent), labelFont_("Verdana", 7) {}

void TProcessBarsView::SetLayout(ProcessGraphLayout layout) {
    layout_ = std::move(layout);
    update();
}

QString TProcessBarsView::HintAt(const QPoint& point) const {
    const QFontMetrics metrics(labelFont_);
    const GraphItem* item = GraphItemAt(
        layout_, point.x(), point.y(),
        [&](std::string_view text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), text.size()));
        },
        metrics.height());
    return item ? HintText(item->Hint) : QString();
}

void TProcessBarsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(labelFont_);
    const QFontMetrics metrics(labelFont_);
    for (const GraphItem& item : layout_.Items) {
        // Items are painted in layout order, so later ones cover earlier ones. A bar is first
        // filled grey whole, then its inside, shrunk by one pixel on each side, gets the bar
        // colour, leaving a one-pixel outline: a 10 by 40 bar gets an 8 by 38 fill.
        if (IsBar(item.Kind)) {
            // A bar of zero or negative height draws nothing at all.
            if (item.Height <= 0) continue;
            const QRect bar(item.X, item.Y, item.Width, item.Height);
            painter.fillRect(bar, ToQColor(BarOutline));
            const Rgb fill = item.Kind == GraphItemKind::CurrentBar ? CurrentBarFill : MaxBarFill;
            painter.fillRect(bar.adjusted(1, 1, -1, -1), ToQColor(fill));
        } else if (!item.Text.empty()) {
            const QString text = QString::fromStdString(item.Text);
            painter.setPen(LabelColour(item.Kind));
            // The text's rectangle is its measured width and one line high, the same area that
            // GraphItemAt tests for hints.
            painter.drawText(QRect(item.X, item.Y, metrics.horizontalAdvance(text), metrics.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
    }
}

bool TProcessBarsView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = HintAt(help->pos());
        if (hint.isEmpty()) {
            // The panels below answer with the scroll area's hint.
            event->ignore();
            return false;
        }
        // Showing the tip here and returning true keeps the event from reaching the panels below.
        QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace korvane
