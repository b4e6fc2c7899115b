/*
 * Draws synthetic pictures pixel by pixel, starting from a blank fill and using ellipse equations
 * to decide where shapes fall. Fingerprint and palm both use ridge, which maps a position to a
 * value from 0 (ridge) to 1 (valley), and darken the white background by it. Face paints layered
 * colour regions into an RGB picture through put_rgb. Iris shades a grey eye from each pixel's
 * radius and angle around the centre. Every computed intensity passes through clamp_byte, so
 * values outside 0..255 saturate instead of wrapping.
 */
#include "sample_images.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

constexpr double pi = 3.14159265358979323846;

uint8_t clamp_byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

picture blank(int width, int height, int channels, uint8_t value) {
    picture p;
    p.width = width;
    p.height = height;
    p.channels = channels;
    // Every byte of every channel starts at value; for example, 255 gives a white grey picture.
    p.pixels.assign(static_cast<size_t>(width) * height * channels, value);
    return p;
}

void put_rgb(picture& p, int x, int y, double r, double g, double b) {
    // This assumes an RGB picture: three bytes per pixel, in row order.
    size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
    p.pixels[at] = clamp_byte(r);
    p.pixels[at + 1] = clamp_byte(g);
    p.pixels[at + 2] = clamp_byte(b);
}

// Ridge intensity (0 dark ridge .. 1 valley) of a whorl-like pattern around (cx, cy).
double ridge(double x, double y, double cx, double cy, double period, double twist) {
    // Scaling the vertical offset by 1.15 makes the pattern tighter vertically than horizontally.
    double dx = x - cx, dy = (y - cy) * 1.15;
    double r = std::sqrt(dx * dx + dy * dy);
    double a = std::atan2(dy, dx);
    // A spiral whorl, squeezed unevenly around the core, with slow waves like real ridge flow.
    double phase = r * (1 + 0.12 * std::sin(2 * a + twist)) + period * a / (2 * pi) +
                   5 * std::sin(x / 41.0) * std::cos(y / 29.0);
    // The cosine turns each period of phase into one full dark-to-light cycle, so ridges repeat
    // every `period` units of phase.
    return 0.5 + 0.5 * std::cos(2 * pi * phase / period);
}

}  // namespace

picture fingerprint(int width, int height, int finger) {
    picture p = blank(width, height, 1, 255);
    // finger % 5 and finger % 3 move the core. For finger 2 on a 400x440 picture, the core sits at
    // x = 400*0.49 = 196 and y = 440*0.45 = 198.
    double cx = width * (0.45 + 0.02 * (finger % 5)), cy = height * (0.42 + 0.015 * (finger % 3));
    double ax = width * 0.42, ay = height * 0.47;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double ex = (x - width / 2.0) / ax, ey = (y - height / 2.0) / ay;
            double edge = ex * ex + ey * ey;
            // Pixels outside the finger-shaped ellipse keep the white background.
            if (edge > 1) continue;
            double v = ridge(x, y, cx, cy, 9.0, 8.0 + finger);
            // fade rises from 0 at the ellipse edge to 1 once edge drops to 5/6, so the ridges
            // fade in near the border.
            double fade = std::clamp((1 - edge) * 6, 0.0, 1.0);
            // At full fade, a ridge (v = 0) becomes 255 - 200 = 55, while a valley stays 255.
            p.pixels[static_cast<size_t>(y) * width + x] = clamp_byte(255 - fade * (1 - v) * 200);
        }
    }
    return p;
}

picture palm(int width, int height) {
    picture p = blank(width, height, 1, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double ex = (x - width / 2.0) / (width * 0.45), ey = (y - height * 0.55) / (height * 0.42);
            if (ex * ex + ey * ey > 1) continue;
            double v = ridge(x, y, width * 0.3, height * 0.7, 10.0, 20.0);
            // Two flexion creases across the palm.
            double crease1 = std::abs(y - (height * 0.45 + 0.15 * x));
            double crease2 = std::abs(y - (height * 0.65 - 0.1 * x));
            // Pixels within 4 pixels of either crease line keep only half their ridge darkness.
            double shade = std::min(crease1, crease2) < 4 ? 0.5 : 1.0;
            p.pixels[static_cast<size_t>(y) * width + x] = clamp_byte(255 - (1 - v) * 190 * shade);
        }
    }
    return p;
}

picture face(int width, int height) {
    picture p = blank(width, height, 3, 0);
    double cx = width / 2.0, cy = height * 0.48, rx = width * 0.3, ry = height * 0.36;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double r = 170 - 30.0 * y / height, g = 185 - 30.0 * y / height, b = 205 - 20.0 * y / height;
            double fx = (x - cx) / rx, fy = (y - cy) / ry;
            double d = fx * fx + fy * fy;
            // Below 0.8 ry under the centre, the shoulder band widens as y grows.
            if (y > cy + ry * 0.8 && std::abs(x - cx) < rx * (0.5 + (y - cy - ry * 0.8) / height * 3)) {
                r = 60, g = 70, b = 110;  // shoulders
            }
            // Later assignments overwrite earlier ones, so the order sets the layering. Background
            // comes first, then shoulders, hair, skin, eyes, mouth, and finally the nose shading.
            if (fy < -0.55 && d < 1.15) r = 70, g = 50, b = 35;  // hair
            if (d < 1 && fy >= -0.55) {
                r = 224 - 30 * d, g = 184 - 30 * d, b = 150 - 30 * d;
                for (double side : {-1.0, 1.0}) {
                    double ex = (x - (cx + side * rx * 0.38)) / (rx * 0.16), ey = (y - (cy - ry * 0.12)) / (ry * 0.07);
                    if (ex * ex + ey * ey < 1) r = 250, g = 250, b = 250;
                    if (ex * ex + ey * ey < 0.25) r = 60, g = 90, b = 60;
                }
                double mx = (x - cx) / (rx * 0.35), my = (y - (cy + ry * 0.5)) / (ry * 0.06);
                if (mx * mx + my * my < 1) r = 170, g = 70, b = 70;
                // The nose is a thin vertical strip that darkens the skin colour by 25 in each
                // channel.
                if (std::abs(x - cx) < rx * 0.06 && y > cy - ry * 0.05 && y < cy + ry * 0.3) r -= 25, g -= 25, b -= 25;
            }
            put_rgb(p, x, y, r, g, b);
        }
    }
    return p;
}

picture iris(int width, int height) {
    picture p = blank(width, height, 1, 200);
    double cx = width / 2.0, cy = height / 2.0, outer = std::min(width, height) * 0.36, pupil = outer * 0.38;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            double v = 215 - 40 * std::abs(dy) / height;
            // Inside the outer radius, the texture mixes 40 angular spokes with rings of radius
            // and a slow 7-fold variation.
            if (r < outer) v = 110 + 35 * std::sin(a * 40) * std::sin(r / 3.0) + 20 * std::cos(a * 7);
            if (r < pupil) v = 20;
            // The eyelid test comes last, so it overrides the sclera, iris and pupil. Its band
            // grows wider away from the centre column.
            if (std::abs(dy) > height * 0.42 - 0.1 * std::abs(dx)) v = 150;  // eyelids
            p.pixels[static_cast<size_t>(y) * width + x] = clamp_byte(v);
        }
    }
    return p;
}

}  // namespace sample
