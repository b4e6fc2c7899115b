// The viewer's icons, drawn from the SVG files compiled into its resources.
#pragma once

#include <QIcon>

namespace lathmere::app {

enum class viewer_image {
    application,  // window and About box
    eye,          // tab image 0
    fingerprint,  // tab image 1
    head,         // tab image 2
    open,         // File > Open
    update,       // Help > Check for Updates
    about,        // Help > About
};

// The image rendered sharply at the usual icon sizes; a null icon when the resource is missing.
QIcon viewer_icon(viewer_image image);

// The image at exactly `size` pixels square (transparent where the drawing leaves it).
QPixmap viewer_pixmap(viewer_image image, int size);

}  // namespace lathmere::app
