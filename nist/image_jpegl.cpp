// Lossless JPEG image records, through the program's own decoder.
#include "image_paths.h"

#include "NIST.h"
#include "codecs/jpegl.h"

#include <climits>

namespace lathmere {

namespace {

// Owner of the decoder's image, so every early return releases it through free_IMG_DAT.
struct img_dat_deleter {
    void operator()(IMG_DAT* p) const { free_IMG_DAT(p, 1); }
};

}  // namespace

int decode_jpegl(image_bytes bytes, decoded_raster* out) {
    // Data without a JPEG signature is refused. So is data longer than INT_MAX, because the
    // decoder takes its length as an int.
    if (!passes_jpeg_signature(bytes.data, bytes.length) || bytes.length > INT_MAX) return NISTCodes::ImageUnreadable;
    IMG_DAT* decoded = nullptr;
    int lossy = 0;
    if (jpegl_decode_mem(&decoded, &lossy, bytes.data, static_cast<int>(bytes.length)) != 0)
        return NISTCodes::ImageUnreadable;
    std::unique_ptr<IMG_DAT, img_dat_deleter> img_dat(decoded);

    unsigned char* planes = nullptr;
    int length = 0, width = 0, height = 0, depth = 0, ppi = -1;
    if (get_IMG_DAT_image(&planes, &length, &width, &height, &depth, &ppi, img_dat.get()) != 0)
        return NISTCodes::ImageUnreadable;
    // The decoder's image is released before the planes go to the raster, which owns them from
    // here on.
    img_dat.reset();
    out->take(planes, static_cast<size_t>(length));
    out->ppi = ppi;
    out->lossy = lossy;

    // Only full-size planes make whole pixels: subsampled components leave the buffer shorter.
    const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (depth == 24) {
        // Example: 100 x 50 colour gives a plane of 5000, so exactly 15000 bytes are needed.
        if (static_cast<size_t>(length) != 3 * plane) return NISTCodes::ImageUnreadable;
        // interleave_planes reads the planes before its own take() replaces owned, so the plane
        // buffer is freed only after the pixels are written.
        return interleave_planes(planes, width, height, out);
    }
    out->width = width;
    out->height = height;
    out->depth = depth;
    return 0;
}

}  // namespace lathmere
