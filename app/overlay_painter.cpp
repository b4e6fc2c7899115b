#include "app/overlay_painter.h"

#include <QPainter>
#include <QPen>

namespace lathmere::app {

namespace {

constexpr qreal pen_width = 2.0;
// Every shape spans less than this many pixels around its first point: shapes whose first point
// lies farther outside the picture cannot touch it and are not handed to the painter.
constexpr int shape_reach = 40;

QColor colour_of(colour_ref c) { return QColor(colour_red(c), colour_green(c), colour_blue(c)); }

bool near_picture(int x, int y, const QSize& size) {
    return x > -shape_reach && y > -shape_reach && x < size.width() + shape_reach && y < size.height() + shape_reach;
}

void draw_shapes_of(QPainter& painter, const overlay::shapes& shapes, overlay::pen pen, const QSize& size) {
    for (const overlay::circle& c : shapes.circles) {
        if (c.colour == pen && near_picture(c.left, c.bottom, size)) painter.drawEllipse(QRectF(c.left, c.bottom, c.size, c.size));
    }
    for (const overlay::segment& s : shapes.lines) {
        if (s.colour == pen && near_picture(s.x1, s.y1, size)) painter.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
    }
}

}  // namespace

overlay_colours overlay_colours_of(const viewer_settings& settings) {
    return {colour_of(settings.minutiaColour), colour_of(settings.coreColour), colour_of(settings.deltaColour)};
}

QImage DrawType9Overlay(const QImage& picture, const overlay::shapes& shapes, const overlay_colours& colours) {
    if (picture.isNull()) return {};
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    if (out.isNull()) return {};
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pixel centres sit at integer drawing coordinates, counted from the bottom row upwards.
    painter.translate(0.5, out.height() - 0.5);
    painter.scale(1.0, -1.0);
    painter.setBrush(Qt::NoBrush);
    const struct {
        overlay::pen pen;
        QColor colour;
    } pens[] = {{overlay::pen::minutia, colours.minutia}, {overlay::pen::core, colours.core}, {overlay::pen::delta, colours.delta}};
    for (const auto& p : pens) {
        painter.setPen(QPen(p.colour, pen_width, Qt::SolidLine, Qt::FlatCap));
        draw_shapes_of(painter, shapes, p.pen, out.size());
    }
    painter.end();
    return out;
}

}  // namespace lathmere::app
