/*
 * Turns the minutiae fields of a Type-9 record into shapes in pixels, and fits an image into an
 * area. read_type9_overlay runs three block readers, in order, over the same record_reader. Each
 * block whose count field can be read replaces the minutiae list. Core and delta change only where
 * that block's fields parse, so later blocks win. Block 1 adds 180 degrees to each angle, block 2
 * mirrors y as 3900 - y, and block 3 converts pixels to units and doubles the angle.
 * overlay_shapes then converts the units back to pixels and builds circles and lines from them.
 */
#include "overlay_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace overlay {

namespace {

// Pixels per 0.01 mm unit at 500 ppi, as the single-precision constant the format's readers use.
constexpr float units_per_pixel = 5.0761423f;
constexpr double degrees_to_radians = 0.017453292519944444;
constexpr int mirror_height = 3900;
// Positions read with "%d" can be anything; scaled ones are held within this bound, far outside
// any image, so that no later arithmetic on them overflows.
constexpr float position_limit = 1 << 28;

// present reports whether the count item could be read at all. The count is clamped to [0, number
// of subfields of the list field]. For example, "25" with 20 subfields gives 20, "-3" gives 0, and
// a missing list field (negative count) gives 0.
int count_of(const record_reader& reader, int count_field, int list_field, bool* present) {
    const char* text = reader.item(count_field, 0, 0);
    *present = text != nullptr;
    if (!text) return 0;
    const long n = std::strtol(text, nullptr, 10);
    const long subfields = std::max(0, reader.subfield_count(list_field));
    return static_cast<int>(std::clamp(n, 0L, subfields));
}

bool scan_pair(const char* text, point* out) {
    int x = 0, y = 0;
    // Each %4d reads at most four characters, so "01230456" gives x 123 and y 456.
    if (!text || std::sscanf(text, "%4d%4d", &x, &y) != 2) return false;
    *out = {x, y};
    return true;
}

// Clamping to ±2^28 before the cast keeps the float-to-int conversion within int's range.
int bounded(float value) { return static_cast<int>(std::clamp(value, -position_limit, position_limit)); }
int to_units(int value) { return bounded(static_cast<float>(value) * units_per_pixel); }
int to_units_mirrored(int value) {
    // Example: a pixel y of 100 gives -507.61 + 3900 = 3392.38, which truncates to 3392.
    return bounded(-static_cast<float>(value) * units_per_pixel + static_cast<float>(mirror_height));
}
int doubled(int degrees) {
    // The product is formed in long long, so doubling a value near INT_MAX clamps instead of
    // overflowing.
    return static_cast<int>(std::clamp(2LL * degrees, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

void read_block1(const record_reader& reader, type9_overlay& out) {
    bool present = false;
    int n = count_of(reader, 10, 12, &present);
    // An unreadable count leaves out as it was, so an earlier block's results survive.
    if (!present) return;
    // Once the count is present, the list is replaced even if no minutia parses.
    out.minutiae.clear();
    for (int i = 0; i < n; ++i) {
        minutia m{};
        const char* text = reader.item(12, i, 1);
        // Example: "01230456090" reads x 123, y 456 and theta 90, which is stored as 270. Items
        // that do not give all three numbers are skipped.
        if (text && std::sscanf(text, "%4d%4d%3d", &m.x, &m.y, &m.theta) == 3) {
            m.theta += 180;
            out.minutiae.push_back(m);
        }
    }
    point p{};
    // When a pair fails to parse, the core or delta from before is kept.
    if (scan_pair(reader.item(8, 0, 0), &p)) out.core = p;
    if (scan_pair(reader.item(9, 0, 0), &p)) out.delta = p;
}

void read_block2(const record_reader& reader, type9_overlay& out) {
    bool present = false;
    int n = count_of(reader, 15, 23, &present);
    if (!present) return;
    out.minutiae.clear();
    for (int i = 0; i < n; ++i) {
        minutia m{};
        const char* text = reader.item(23, i, 1);
        if (text && std::sscanf(text, "%4d%4d%3d", &m.x, &m.y, &m.theta) == 3) {
            m.y = mirror_height - m.y;
            out.minutiae.push_back(m);
        }
    }
    point p{};
    if (scan_pair(reader.item(21, 0, 0), &p)) out.core = point{p.x, mirror_height - p.y};
    if (scan_pair(reader.item(22, 0, 0), &p)) out.delta = point{p.x, mirror_height - p.y};
}

// What "%d" reads, with numbers beyond an int held at its limits instead of left undefined.
bool scan_int(const char* text, int* out) {
    if (!text) return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // end equal to text means strtol found no digits. strtol also skips leading spaces and accepts
    // a sign.
    if (end == text) return false;
    *out = static_cast<int>(std::clamp(value, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
    return true;
}

// Core or delta of the last block: x in item 0, y in item 1, both in pixels to be scaled.
void read_scaled_point(const record_reader& reader, int field, std::optional<point>& out) {
    int x = 0, y = 0;
    if (!scan_int(reader.item(field, 0, 0), &x)) return;
    if (!scan_int(reader.item(field, 0, 1), &y)) return;
    // Both x and y must parse; otherwise the earlier point stays.
    out = point{to_units(x), to_units_mirrored(y)};
}

void read_block3(const record_reader& reader, type9_overlay& out) {
    bool present = false;
    int n = count_of(reader, 136, 137, &present);
    if (!present) return;
    out.minutiae.clear();
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0, theta = 0;
        // Items 1 to 3 of subfield i are x, y and theta; a missing one skips only that minutia.
        if (!scan_int(reader.item(137, i, 1), &x) || !scan_int(reader.item(137, i, 2), &y) ||
            !scan_int(reader.item(137, i, 3), &theta))
            continue;
        out.minutiae.push_back({to_units(x), to_units_mirrored(y), doubled(theta)});
    }
    read_scaled_point(reader, 139, out.core);
    read_scaled_point(reader, 140, out.delta);
}

// Truncates toward zero, so a round trip can lose a pixel: to_units(100) is 507, and 507 /
// 5.0761423 = 99.88 gives 99.
int to_pixels(int units) { return static_cast<int>(static_cast<float>(units) / units_per_pixel); }

}  // namespace

type9_overlay read_type9_overlay(const record_reader& reader) {
    type9_overlay out;
    read_block1(reader, out);
    read_block2(reader, out);
    read_block3(reader, out);
    return out;
}

shapes overlay_shapes(const type9_overlay& overlay) {
    shapes out;
    for (const minutia& m : overlay.minutiae) {
        int px = to_pixels(m.x), py = to_pixels(m.y);
        // A circle of diameter 14 centred on the minutia.
        out.circles.push_back({pen::minutia, px - 7, py - 7, 14});
        double a = m.theta * degrees_to_radians;
        // A tick 26 pixels long from the centre, along theta measured counter-clockwise, since y
        // points up.
        out.lines.push_back({pen::minutia, px, py, static_cast<int>(std::cos(a) * 26.0 + px),
                             static_cast<int>(std::sin(a) * 26.0 + py)});
    }
    if (overlay.core) {
        int cx = to_pixels(overlay.core->x), cy = to_pixels(overlay.core->y);
        out.circles.push_back({pen::core, cx - 10, cy - 10, 20});
        // d and e both truncate cos(pi/4) × 10 = 7.07 to 7, so the two lines cross the core's
        // circle as an X.
        int d = static_cast<int>(std::cos(0.7853981633975) * 10.0);
        int e = static_cast<int>(std::sin(0.7853981633975) * 10.0);
        out.lines.push_back({pen::core, cx - d, cy - e, cx + d, cy + e});
        out.lines.push_back({pen::core, cx - d, cy + e, cx + d, cy - e});
    }
    if (overlay.delta) {
        int dx = to_pixels(overlay.delta->x), dy = to_pixels(overlay.delta->y);
        point v[3];
        // Vertices at 90, 210 and 330 degrees, radius 10: a triangle whose top vertex sits 10
        // pixels above the delta.
        const double angles[3] = {1.570796326795, 3.6651914291883334, 5.759586531581666};
        for (int k = 0; k < 3; ++k)
            v[k] = {dx + static_cast<int>(std::cos(angles[k]) * 10.0), dy + static_cast<int>(std::sin(angles[k]) * 10.0)};
        // (k + 1) % 3 joins the last vertex back to the first, which closes the triangle.
        for (int k = 0; k < 3; ++k) out.lines.push_back({pen::delta, v[k].x, v[k].y, v[(k + 1) % 3].x, v[(k + 1) % 3].y});
    }
    return out;
}

size fit_into(int width, int height, int available_width, int available_height) {
    // Any size of zero or less gives {0, 0}.
    if (width <= 0 || height <= 0 || available_width <= 0 || available_height <= 0) return {0, 0};
    float sx = static_cast<float>(width) / static_cast<float>(available_width);
    float sy = static_cast<float>(height) / static_cast<float>(available_height);
    // The larger ratio is used so that both sides fit. Example: 1000x500 into 400x400 gives sx 2.5
    // and sy 1.25; s is 2.5, so the result is 400x200.
    float s = sy > sx ? sy : sx;
    return {static_cast<int>(static_cast<float>(width) / s), static_cast<int>(static_cast<float>(height) / s)};
}

}  // namespace overlay
