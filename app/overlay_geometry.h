// The Type-9 overlay as plain geometry: minutiae, core and delta read from a Type-9 record and
// turned into circles and lines in image pixels (origin at the bottom-left corner, y up), which the
// image pane then draws. No Qt here, so tests check the numbers directly.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace overlay {

struct minutia {
    int x, y, theta;  // 0.01 mm units from the bottom-left corner; degrees counter-clockwise
};

struct point {
    int x, y;
};

struct type9_overlay {
    std::vector<minutia> minutiae;
    std::optional<point> core;
    std::optional<point> delta;
};

// Access to one Type-9 record: an item's text (null when it cannot be read) and a field's
// number of subfields (negative when the field is missing).
struct record_reader {
    std::function<const char*(int field, int subfield, int item)> item;
    std::function<int(int field)> subfield_count;
};

// Reads the three blocks of minutiae fields (10/12/8/9, then 15/23/21/22, then 136/137/139/140);
// the last block whose count field can be read gives the list. A count is bounded by the
// subfields present, so an absurd count costs nothing.
type9_overlay read_type9_overlay(const record_reader& reader);

enum class pen { minutia, core, delta };

struct circle {
    pen colour;
    int left, bottom, size;  // bounding box in drawing coordinates
};

struct segment {
    pen colour;
    int x1, y1, x2, y2;
};

struct shapes {
    std::vector<circle> circles;
    std::vector<segment> lines;
};

// Circles and lines of an overlay in drawing coordinates (pixels, origin bottom-left, y up).
shapes overlay_shapes(const type9_overlay& overlay);

// Size of an image of width x height fitted into an area, aspect kept, touching it in one dimension.
struct size {
    int width, height;
};
size fit_into(int width, int height, int available_width, int available_height);

}  // namespace overlay
