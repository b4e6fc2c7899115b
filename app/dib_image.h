// A bitmap of the facade (platform/dib.h) as a QImage, the picture the image pane, the overlay and
// the clipboard work on.
#pragma once

#include <QImage>

namespace lathmere {
struct dib;
}

namespace lathmere::app {

// The bitmap upright as a QImage: 8-bit with a grey colour table as Format_Grayscale8, other 8-bit
// through its colour table as Format_RGB888, 24- and 32-bit (B, G, R in the bitmap) as
// Format_RGB888, 1-bit through its two colours as Format_Grayscale8 (or RGB888 when they are not
// grey). A null image for a null bitmap or one the conversion cannot hold.
QImage dib_to_image(const dib* bitmap);

}  // namespace lathmere::app
