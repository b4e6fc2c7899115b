#include "app/dialog_units.h"

#include <QFontMetrics>

namespace lathmere::app {

namespace {

// The average width the way dialog templates measure it: over the 52 Latin letters, rounded.
int average_char_width(const QFontMetrics& metrics) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

}  // namespace

dialog_units::dialog_units(const QFont& font)
    : base_x_(average_char_width(QFontMetrics(font))), base_y_(QFontMetrics(font).height()) {}

QRect dialog_units::rect(int left, int top, int width, int height) const {
    return QRect(x(left), y(top), x(width), y(height));
}

}  // namespace lathmere::app
