// "Copy to clipboard" of the image context menu: the bitmap on show as a 24-bit picture.
#pragma once

#include "app/record_image.h"

#include <QImage>

namespace lathmere::app {

// Told when the bitmap on show has a bit count the clipboard copy does not take.
extern const char* const copy_depth_message;

// True when the bitmap on show came from an 8-bit bitmap (and has no overlay drawn into it).
bool Is8BitBitmap(const shown_bitmap& bitmap);

// A 24-bit copy of a grey picture with red, green and blue each the grey value; null for an empty
// picture.
QImage GreyToRgbBitmap(const QImage& grey);

// Empties the clipboard and places the picture on it as a 24-bit image; false when the
// application has no clipboard.
bool CopyBitmapToClipboard(const QImage& picture);

// The whole command: 8-bit bitmaps expanded to RGB, 24- and 32-bit ones as 24-bit, any other bit
// count told in a message box; nothing for an empty bitmap.
void CopyShownBitmap(const shown_bitmap& bitmap);

}  // namespace lathmere::app
