// lathmere-cli decode: a standalone WSQ or lossless JPEG stream to a PGM (grey) or PPM (colour).
#include "commands.h"

#include "codecs/jpegl.h"
#include "codecs/wsq.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace cli {

namespace {

// Lets unique_ptr release a decoder buffer with free.
struct free_deleter {
    void operator()(void* p) const { std::free(p); }
};

struct raster {
    // ppi keeps -1 unless a decoder sets it.
    int width = 0, height = 0, channels = 1, ppi = -1;
    std::vector<unsigned char> pixels;  // interleaved, rows top to bottom
};

int decode_wsq(const std::vector<unsigned char>& stream, raster* out, std::string* reason) {
    unsigned char* pixels = nullptr;
    int depth = 0, lossy = 0;
    int rc = lathmere::wsq_decode_mem(&pixels, &out->width, &out->height, &depth, &out->ppi, &lossy, stream.data(),
                                      static_cast<int>(stream.size()));
    if (rc) {
        *reason = lathmere::wsq_error_message(rc);
        return rc;
    }
    std::unique_ptr<unsigned char, free_deleter> hold(pixels);
    // Only width × height bytes are copied, one byte per pixel; the depth the decoder reports is
    // not used.
    out->pixels.assign(pixels, pixels + static_cast<size_t>(out->width) * out->height);
    return 0;
}

int decode_jpegl(const std::vector<unsigned char>& stream, raster* out, std::string* reason) {
    lathmere::IMG_DAT* img = nullptr;
    int lossy = 0;
    int rc = lathmere::jpegl_decode_mem(&img, &lossy, stream.data(), static_cast<int>(stream.size()));
    if (rc) {
        *reason = lathmere::jpegl_error_message(rc);
        return rc;
    }
    // The decoded record is released on every return path below, including the early rejections.
    std::unique_ptr<lathmere::IMG_DAT, void (*)(lathmere::IMG_DAT*)> hold(img, [](lathmere::IMG_DAT* p) {
        lathmere::free_IMG_DAT(p, 1);
    });
    if (img->component_count != 1 && img->component_count != 3) {
        *reason = "only grey and three-component images can be written as PGM or PPM";
        return -1;
    }
    // Every component must match the full image size, so a subsampled component is refused rather
    // than written.
    for (int c = 0; c < img->component_count; ++c) {
        if (img->sample_width[c] != img->max_width || img->sample_height[c] != img->max_height) {
            *reason = "subsampled components cannot be written as PGM or PPM";
            return -1;
        }
    }
    out->width = img->max_width;
    out->height = img->max_height;
    out->channels = img->component_count;
    out->ppi = img->ppi;
    size_t count = static_cast<size_t>(out->width) * out->height;
    out->pixels.resize(count * out->channels);
    // Turns the decoder's separate planes into interleaved pixels; with three channels, sample 2
    // of component 1 lands at 2 × 3 + 1 = 7.
    for (int c = 0; c < out->channels; ++c) {
        for (size_t k = 0; k < count; ++k) out->pixels[k * out->channels + c] = img->image[c][k];
    }
    return 0;
}

bool write_netpbm(const std::string& path, const raster& r) {
    std::ofstream out(path, std::ios::binary);
    // P5 for grey and P6 for three channels, each with maxval 255 and raw bytes after the header.
    out << (r.channels == 1 ? "P5" : "P6") << "\n" << r.width << " " << r.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(r.pixels.data()), static_cast<std::streamsize>(r.pixels.size()));
    return static_cast<bool>(out);
}

}  // namespace

int run_decode(const args& a) {
    if (a.size() != 2) {
        report("usage: lathmere-cli decode IN OUT");
        return 2;
    }
    std::ifstream in(a[0], std::ios::binary);
    if (!in) {
        report("cannot open " + a[0]);
        return 1;
    }
    std::vector<unsigned char> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The decoders take an int length, so larger inputs are refused.
    if (stream.size() > static_cast<size_t>(INT_MAX)) {
        report(a[0] + " is too large to decode");
        return 1;
    }
    raster r;
    // If neither signature below matches, rc stays -1 and this reason is the one reported.
    std::string reason = "not a WSQ or lossless JPEG stream";
    int rc = -1;
    // FF A0 starts a WSQ stream and FF D8 a JPEG one; any other start decodes nothing.
    bool wsq = stream.size() >= 2 && stream[0] == 0xFF && stream[1] == 0xA0;
    bool jpeg = stream.size() >= 2 && stream[0] == 0xFF && stream[1] == 0xD8;
    if (wsq) rc = decode_wsq(stream, &r, &reason);
    if (jpeg) rc = decode_jpegl(stream, &r, &reason);
    if (rc) {
        report("cannot decode " + a[0] + ": " + reason + " (code " + std::to_string(rc) + ")");
        return 1;
    }
    if (!write_netpbm(a[1], r)) {
        report("cannot write " + a[1]);
        return 1;
    }
    // The depth printed is 8 bits per channel, so 8 for grey and 24 for colour.
    std::printf("%s: %s, width %d, height %d, depth %d, ppi %d\n", a[1].c_str(), wsq ? "WSQ" : "lossless JPEG", r.width,
                r.height, 8 * r.channels, r.ppi);
    return 0;
}

}  // namespace cli
