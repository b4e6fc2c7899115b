/*
 * Turns a picture of interleaved 8-bit grey or RGB pixels into an encoded byte string, using
 * libjpeg, libpng's simplified API or OpenJPEG. The JPEG path compresses into a buffer that
 * libjpeg allocates; the bytes are copied into the string and the buffer is freed. The JPEG 2000
 * path first copies the pixels into one plane per component. It then writes the JP2 stream through
 * three callbacks into a growing_output, which acts as a seekable file in memory. The PNG and JPEG
 * 2000 paths return an empty string when a library call fails.
 */
#include "sample_encoders.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

namespace sample {

std::string encode_jpeg(const picture& p, int quality, int ppi) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the buffer itself and sets size when compression finishes. The
    // buffer must later be released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(p.width);
    cinfo.image_height = static_cast<JDIMENSION>(p.height);
    cinfo.input_components = p.channels;
    // Any channel count other than 3 is declared as greyscale.
    cinfo.in_color_space = p.channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // jpeg_set_defaults reads in_color_space, so it must come after the colour settings. It must
    // also come before the quality and density changes, which it would otherwise overwrite.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (ppi > 0) {
        // Density unit 1 means dots per inch in the JFIF header.
        cinfo.density_unit = 1;
        cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(ppi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = static_cast<size_t>(p.width) * p.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows lie stride bytes apart: a 400-pixel grey row starts every 400 bytes, and an RGB row
        // every 1200. The const_cast is there only because libjpeg takes non-const rows.
        JSAMPROW row = const_cast<JSAMPROW>(p.pixels.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string encode_png(const picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = p.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // The first call, with a null buffer, only asks for the size needed. The second call writes
    // into a string of that size, and size then holds the real length. A row stride of 0 lets
    // libpng work out the stride from the width and format.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, p.pixels.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

namespace {

struct growing_output {
    std::string bytes;
    size_t position = 0;
};

OPJ_SIZE_T write_output(void* data, OPJ_SIZE_T n, void* user) {
    auto* out = static_cast<growing_output*>(user);
    // Writing past the end grows the string, while writing after a seek back overwrites bytes
    // already there.
    if (out->position + n > out->bytes.size()) out->bytes.resize(out->position + n);
    std::memcpy(out->bytes.data() + out->position, data, n);
    out->position += n;
    return n;
}

OPJ_OFF_T skip_output(OPJ_OFF_T n, void* user) {
    auto* out = static_cast<growing_output*>(user);
    // A skip may move past the end; resize fills the gap with zero bytes.
    out->position += static_cast<size_t>(n);
    if (out->position > out->bytes.size()) out->bytes.resize(out->position);
    return n;
}

OPJ_BOOL seek_output(OPJ_OFF_T n, void* user) {
    // A seek only moves the position; the next write grows the string if it needs to.
    static_cast<growing_output*>(user)->position = static_cast<size_t>(n);
    return OPJ_TRUE;
}

struct image_deleter {
    void operator()(opj_image_t* p) const { opj_image_destroy(p); }
};
struct codec_deleter {
    void operator()(opj_codec_t* p) const { opj_destroy_codec(p); }
};
struct stream_deleter {
    void operator()(opj_stream_t* p) const { opj_stream_destroy(p); }
};

std::unique_ptr<opj_image_t, image_deleter> make_image(const picture& p) {
    opj_image_cmptparm_t params[3]{};
    for (int c = 0; c < p.channels; ++c) {
        params[c].dx = params[c].dy = 1;
        params[c].w = static_cast<OPJ_UINT32>(p.width);
        params[c].h = static_cast<OPJ_UINT32>(p.height);
        params[c].prec = 8;
        params[c].sgnd = 0;
    }
    std::unique_ptr<opj_image_t, image_deleter> image(
        opj_image_create(static_cast<OPJ_UINT32>(p.channels), params, p.channels == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY));
    // A failed creation is returned as a null pointer, which encode_jp2 checks before using it.
    if (!image) return image;
    image->x1 = static_cast<OPJ_UINT32>(p.width);
    image->y1 = static_cast<OPJ_UINT32>(p.height);
    size_t count = static_cast<size_t>(p.width) * p.height;
    for (int c = 0; c < p.channels; ++c) {
        // Each component takes every channels-th byte, starting at offset c. For RGB, pixel k's
        // red value comes from pixels[3k] and its blue value from pixels[3k+2].
        for (size_t k = 0; k < count; ++k) image->comps[c].data[k] = p.pixels[k * p.channels + c];
    }
    return image;
}

}  // namespace

std::string encode_jp2(const picture& p, bool lossless, float ratio) {
    auto image = make_image(p);
    if (!image) return {};
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // With cp_disto_alloc set, tcp_rates[0] is a compression ratio, so 12 asks for about 12:1. A
    // ratio of 0 sets no rate limit, which gives the lossless case.
    parameters.tcp_rates[0] = lossless ? 0 : ratio;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = lossless ? 0 : 1;
    // The colour transform is applied only to three-component pictures.
    parameters.tcp_mct = p.channels == 3 ? 1 : 0;
    std::unique_ptr<opj_codec_t, codec_deleter> codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec || !opj_setup_encoder(codec.get(), &parameters, image.get())) return {};
    growing_output out;
    // The stream buffers 64 KiB at a time, and OPJ_FALSE makes it an output stream.
    std::unique_ptr<opj_stream_t, stream_deleter> stream(opj_stream_create(1 << 16, OPJ_FALSE));
    if (!stream) return {};
    // out is declared before the stream, so it outlives it. No free function is given, so the
    // stream never frees out.
    opj_stream_set_user_data(stream.get(), &out, nullptr);
    opj_stream_set_write_function(stream.get(), write_output);
    opj_stream_set_skip_function(stream.get(), skip_output);
    opj_stream_set_seek_function(stream.get(), seek_output);
    if (!opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
        !opj_end_compress(codec.get(), stream.get()))
        return {};
    return out.bytes;
}

}  // namespace sample
