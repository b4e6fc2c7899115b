// Dialog units, the coordinates of the window templates, turned into pixels from the dialog font:
// a horizontal unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height.
#pragma once

#include <QRect>

class QFont;

namespace lathmere::app {

class dialog_units {
public:
    explicit dialog_units(const QFont& font);
    // Average character width and height of the font, in pixels.
    dialog_units(int averageCharWidth, int charHeight) : base_x_(averageCharWidth), base_y_(charHeight) {}

    int x(int units) const { return units * base_x_ / 4; }
    int y(int units) const { return units * base_y_ / 8; }
    QRect rect(int left, int top, int width, int height) const;

private:
    int base_x_;
    int base_y_;
};

}  // namespace lathmere::app
