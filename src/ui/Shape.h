#pragma once

#include <QColor>
#include <QWidget>

namespace korvane {

// A filled rectangle with an outline: the panel's frames, strips, squares and lines.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor)
    Q_PROPERTY(int penWidth READ penWidth WRITE setPenWidth)
    Q_PROPERTY(bool hatched READ hatched WRITE setHatched)
    Q_PROPERTY(bool rounded READ rounded WRITE setRounded)

public:
    explicit TShape(QWidget* parent = nullptr);

    QColor brushColor() const { return brush_; }
    void setBrushColor(const QColor& colour);
    QColor penColor() const { return pen_; }
    void setPenColor(const QColor& colour);
    int penWidth() const { return penWidth_; }
    void setPenWidth(int width);
    // A backward-diagonal hatch in the brush colour instead of a solid fill.
    bool hatched() const { return hatched_; }
    void setHatched(bool hatched);
    bool rounded() const { return rounded_; }
    void setRounded(bool rounded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsOpaque() const;
    void Changed();

    QColor brush_{Qt::white};
    QColor pen_{Qt::black};
    int penWidth_ = 1;
    bool hatched_ = false;
    bool rounded_ = false;
};

}  // namespace korvane
