// The image control of the main window: a widget that paints its picture stretched over its whole
// rectangle on a white background, and the rule that sizes and places it inside the tab control.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace lathmere::app {

// Where the picture goes in a tab control of `client` size whose tab strip ends at `stripBottom`
// (tab control coordinates) and whose tabs are `itemHeight` high: scaled, aspect kept, until it
// touches the area of (width - 5) x (height - item height - 10) in one dimension, centred across
// the control and in the pane below the strip. An empty rectangle when nothing fits.
QRect image_control_rect(const QSize& client, int stripBottom, int itemHeight, const QSize& picture);

class CImageControl : public QWidget {
    Q_OBJECT
public:
    explicit CImageControl(QWidget* parent = nullptr);

    // Shows `picture` (null: none) from the next paint on.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QPixmap scaled_;  // the picture at the control's size, made again when the size changes
};

}  // namespace lathmere::app
