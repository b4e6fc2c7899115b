/*
 * Copies the bitmap on show to the clipboard. CopyShownBitmap chooses the path from the bit count
 * kept in shown_bitmap. 8-bit pictures are widened by GreyToRgbBitmap and 24- and 32-bit ones are
 * passed as they are; both end in CopyBitmapToClipboard. Any other depth shows copy_depth_message
 * instead.
 */
#include "app/image_clipboard.h"

#include "app/user_messages.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lathmere::app {

const char* const copy_depth_message = "Copying of images other than 8 or 24bit is not supported";

bool Is8BitBitmap(const shown_bitmap& bitmap) { return bitmap.bit_count == 8; }

QImage GreyToRgbBitmap(const QImage& grey) {
    if (grey.isNull()) return {};
    // The conversion returns a new image with each grey value repeated in red, green and blue.
    return grey.convertToFormat(QImage::Format_RGB888);
}

bool CopyBitmapToClipboard(const QImage& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // The clipboard is emptied first so that no earlier content of another format stays beside the
    // image.
    clipboard->clear();
    clipboard->setImage(picture.convertToFormat(QImage::Format_RGB888));
    return true;
}

void CopyShownBitmap(const shown_bitmap& bitmap) {
    if (bitmap.image.isNull()) return;
    if (Is8BitBitmap(bitmap)) {
        const QImage rgb = GreyToRgbBitmap(bitmap.image);
        if (!rgb.isNull()) CopyBitmapToClipboard(rgb);
    } else if (bitmap.bit_count == 24 || bitmap.bit_count == 32) {
        CopyBitmapToClipboard(bitmap.image);
    } else {
        // The message has no parent window.
        ShowUserMessage({nullptr, QStringLiteral("Lathmere"), QString::fromLatin1(copy_depth_message)});
    }
}

}  // namespace lathmere::app
