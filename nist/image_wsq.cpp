// WSQ image records, through the program's own decoder.
#include "image_paths.h"

#include "codecs/wsq.h"

#include <climits>

namespace lathmere {

int decode_wsq(image_bytes bytes, decoded_raster* out) {
    if (bytes.length > INT_MAX) return path_no_bitmap;
    unsigned char* samples = nullptr;
    int width = 0, height = 0, depth = 0, ppi = -1, lossy = 0;
    if (wsq_decode_mem(&samples, &width, &height, &depth, &ppi, &lossy, bytes.data, static_cast<int>(bytes.length)) != 0)
        return path_no_bitmap;
    // The decoder's own dimensions describe its samples, whatever the record's fields say.
    out->take(samples, static_cast<size_t>(width) * static_cast<size_t>(height));
    out->width = width;
    out->height = height;
    out->depth = depth;
    out->ppi = ppi;
    out->lossy = lossy;
    return 0;
}

}  // namespace lathmere
