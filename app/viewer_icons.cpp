/*
 * Draws the viewer's icons from SVG files in the Qt resource system. resource_path maps each image
 * to its file, and viewer_pixmap renders that file at one square size. viewer_icon collects six
 * such sizes into one QIcon.
 */
#include "app/viewer_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace lathmere::app {

namespace {

QString resource_path(viewer_image image) {
    switch (image) {
    case viewer_image::application: return QStringLiteral(":/icons/lathmere.svg");
    case viewer_image::eye: return QStringLiteral(":/icons/eye.svg");
    case viewer_image::fingerprint: return QStringLiteral(":/icons/fingerprint.svg");
    case viewer_image::head: return QStringLiteral(":/icons/head.svg");
    case viewer_image::open: return QStringLiteral(":/icons/open.svg");
    case viewer_image::update: return QStringLiteral(":/icons/update.svg");
    case viewer_image::about: return QStringLiteral(":/icons/about.svg");
    }
    return {};
}

}  // namespace

QPixmap viewer_pixmap(viewer_image image, int size) {
    QSvgRenderer renderer(resource_path(image));
    if (!renderer.isValid()) return {};
    QPixmap pixmap(size, size);
    // Filling first makes every pixel the drawing leaves untouched transparent rather than
    // uninitialised.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Called with no target rectangle, render fills the whole pixmap, so each size is drawn from
    // the vector source instead of being scaled from a bitmap.
    renderer.render(&painter);
    return pixmap;
}

QIcon viewer_icon(viewer_image image) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        const QPixmap pixmap = viewer_pixmap(image, size);
        // If any one size fails, the whole icon comes back null rather than partly filled.
        if (pixmap.isNull()) return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace lathmere::app
