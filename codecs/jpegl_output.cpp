// Output of the lossless JPEG decoder: the planes in one buffer, and release of the record.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codecs/jpegl.h"

namespace lathmere {

// Copies the component planes, in component order and without padding, into one malloc'd buffer
// that the caller then owns. The width and height reported are the frame's rather than a plane's,
// and depth is 8 bits per component. The outputs are written only on success, so on failure they
// keep whatever they held.
int get_IMG_DAT_image(unsigned char** data, int* length, int* width, int* height, int* depth, int* ppi,
                      const IMG_DAT* img_dat) {
    if (img_dat->component_count < 1 || img_dat->component_count > 4) {
        std::fprintf(stderr, "ERROR : get_IMG_DAT_image : %d components\n", img_dat->component_count);
        return jpegl_err_stream;
    }
    unsigned long long total = 0;
    for (int k = 0; k < img_dat->component_count; ++k) {
        // A component with no decoded plane fails the whole call, and that includes each component
        // of an interleaved scan, because such scans get no planes.
        if (img_dat->image[k] == nullptr || img_dat->sample_width[k] < 0 || img_dat->sample_height[k] < 0) {
            std::fprintf(stderr, "ERROR : get_IMG_DAT_image : no plane for component %d\n", k);
            return jpegl_err_stream;
        }
        total += static_cast<unsigned long long>(img_dat->sample_width[k]) * img_dat->sample_height[k];
    }
    // The length goes back as an int, so a total above INT_MAX is refused before anything is
    // allocated.
    if (total > INT_MAX) {
        std::fprintf(stderr, "ERROR : get_IMG_DAT_image : %llu bytes do not fit the length\n", total);
        return jpegl_err_stream;
    }
    // Asking for 1 byte when the total is zero keeps a null result from malloc(0) from being
    // reported as an allocation failure.
    auto* buffer = static_cast<unsigned char*>(std::malloc(total == 0 ? 1 : static_cast<std::size_t>(total)));
    if (buffer == nullptr) {
        std::fprintf(stderr, "ERROR : get_IMG_DAT_image : malloc : ndata\n");
        return jpegl_err_stream;
    }
    unsigned char* out = buffer;
    for (int k = 0; k < img_dat->component_count; ++k) {
        const std::size_t size = static_cast<std::size_t>(img_dat->sample_width[k]) * img_dat->sample_height[k];
        std::memcpy(out, img_dat->image[k], size);
        out += size;
    }
    *data = buffer;
    *length = static_cast<int>(total);
    *width = img_dat->max_width;
    *height = img_dat->max_height;
    *depth = img_dat->pix_depth;
    *ppi = img_dat->ppi;
    return jpegl_ok;
}

// A null record is ignored. With free_image 0 the planes in image[] are not released; the
// difference buffers and the record itself always are.
void free_IMG_DAT(IMG_DAT* img_dat, int free_image) {
    if (img_dat == nullptr) return;
    // All four slots are freed whatever component_count says. The record comes from calloc, so
    // unused slots are null, and free of null does nothing.
    for (int k = 0; k < 4; ++k) {
        std::free(img_dat->difference[k]);
        if (free_image != 0) std::free(img_dat->image[k]);
    }
    std::free(img_dat);
}

}  // namespace lathmere
