// Drawing the Type-9 overlay shapes (app/overlay_geometry.h) over a picture with QPainter.
#pragma once

#include "app/overlay_geometry.h"
#include "app/viewer_settings.h"

#include <QColor>
#include <QImage>

namespace lathmere::app {

// Pen colours of the overlay: minutiae, cores, deltas.
struct overlay_colours {
    QColor minutia, core, delta;
};

// The three colours of the settings, opaque.
overlay_colours overlay_colours_of(const viewer_settings& settings);

// A 32-bit copy of `picture` with the shapes drawn over it, antialiased with pens of width 2. The
// shapes' origin is the centre of the bottom-left pixel with y up: a point (px, py) lands on
// column px, py rows above the bottom row. A null picture gives a null image.
QImage DrawType9Overlay(const QImage& picture, const overlay::shapes& shapes, const overlay_colours& colours);

}  // namespace lathmere::app
