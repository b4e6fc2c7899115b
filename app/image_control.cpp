/*
 * Places and paints the record image. image_control_rect computes where the image widget goes over
 * the tab control. CImageControl paints its picture stretched across its own rectangle and keeps a
 * scaled pixmap until the picture or its size changes.
 */
#include "app/image_control.h"

#include "app/overlay_geometry.h"

#include <QPainter>

namespace lathmere::app {

namespace {

constexpr int horizontal_margin = 5;
constexpr int vertical_margin = 10;

}  // namespace

QRect image_control_rect(const QSize& client, int stripBottom, int itemHeight, const QSize& picture) {
    const overlay::size fitted = overlay::fit_into(picture.width(), picture.height(), client.width() - horizontal_margin,
                                                   client.height() - itemHeight - vertical_margin);
    if (fitted.width < 1 || fitted.height < 1) return {};
    // Horizontal centre of the whole control, truncated toward zero.
    const int x = static_cast<int>(client.width() * 0.5 - fitted.width * 0.5);
    // Vertical centre of the pane below the strip. For example, stripBottom 22, height 300 and
    // fitted height 200 give 22 + 139 - 100 = 61.
    const int y = static_cast<int>(stripBottom + (client.height() - stripBottom) * 0.5 - fitted.height * 0.5);
    return QRect(x, y, fitted.width, fitted.height);
}

CImageControl::CImageControl(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void CImageControl::setPicture(const QImage& picture) {
    picture_ = picture;
    // Dropping the cache forces a rescale at the next paint, even when the size is unchanged.
    scaled_ = QPixmap();
    update();
}

void CImageControl::paintEvent(QPaintEvent*) {
    // With no picture nothing is drawn, and the auto-filled white background shows.
    if (picture_.isNull() || width() < 1 || height() < 1) return;
    // Scaled once per size, in device pixels so that high-density screens show the detail.
    const qreal ratio = devicePixelRatioF();
    const QSize target = size() * ratio;
    if (scaled_.size() != target) {
        // The aspect ratio is ignored here because image_control_rect already gave the widget the
        // picture's proportions.
        scaled_ = QPixmap::fromImage(picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaled_);
}

}  // namespace lathmere::app
