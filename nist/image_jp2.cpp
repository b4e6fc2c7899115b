// JPEG 2000 image records, through OpenJPEG reading from memory. The library's own messages are
// not printed; a header or decoding failure prints one line on standard error.
#include "image_paths.h"

#include "NIST.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <openjpeg.h>

namespace lathmere {

namespace {

// Reading cursor over the record's bytes for OpenJPEG. The three callbacks below keep the position
// between 0 and length.
struct memory_stream {
    const unsigned char* data;
    size_t length;
    size_t position;
};

// Copies up to count bytes from the position, so a short read at the tail is allowed. Once the
// position reaches the end it returns (OPJ_SIZE_T)-1, which OpenJPEG treats as end of stream.
// Example: length 10, position 8 and count 4 copy 2 bytes, and the next call returns -1.
OPJ_SIZE_T read_stream(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* s = static_cast<memory_stream*>(user);
    if (s->position >= s->length) return static_cast<OPJ_SIZE_T>(-1);
    const size_t left = s->length - s->position;
    const size_t n = count < left ? count : left;
    std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return n;
}

OPJ_OFF_T skip_stream(OPJ_OFF_T count, void* user) {
    auto* s = static_cast<memory_stream*>(user);
    // A negative skip or one past the end is refused with -1, and the position stays where it was.
    if (count < 0 || static_cast<unsigned long long>(count) > s->length - s->position) return -1;
    s->position += static_cast<size_t>(count);
    return count;
}

OPJ_BOOL seek_stream(OPJ_OFF_T offset, void* user) {
    auto* s = static_cast<memory_stream*>(user);
    // A seek to exactly length is accepted, and the next read then reports end of stream.
    if (offset < 0 || static_cast<unsigned long long>(offset) > s->length) return OPJ_FALSE;
    s->position = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

// Installed as the info, warning and error handler so that OpenJPEG itself prints nothing.
void quiet(const char*, void*) {}

struct stream_deleter {
    void operator()(opj_stream_t* p) const { opj_stream_destroy(p); }
};
struct codec_deleter {
    void operator()(opj_codec_t* p) const { opj_destroy_codec(p); }
};
struct image_deleter {
    void operator()(opj_image_t* p) const { opj_image_destroy(p); }
};

// The stream only points at source and is given no free function, so source must outlive it;
// decode_jp2 keeps source on its own frame. The result is null when the stream cannot be created.
std::unique_ptr<opj_stream_t, stream_deleter> open_stream(memory_stream* source) {
    std::unique_ptr<opj_stream_t, stream_deleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream) return stream;
    opj_stream_set_read_function(stream.get(), read_stream);
    opj_stream_set_skip_function(stream.get(), skip_stream);
    opj_stream_set_seek_function(stream.get(), seek_stream);
    opj_stream_set_user_data(stream.get(), source, nullptr);
    opj_stream_set_user_data_length(stream.get(), source->length);
    return stream;
}

// A bare codestream opens with SOC and SIZ; everything else is read as a JP2 file.
OPJ_CODEC_FORMAT codec_format(image_bytes bytes) {
    // SOC marker followed by SIZ marker.
    static const unsigned char codestream[4] = {0xFF, 0x4F, 0xFF, 0x51};
    return bytes.length >= 4 && std::memcmp(bytes.data, codestream, 4) == 0 ? OPJ_CODEC_J2K : OPJ_CODEC_JP2;
}

// The result is null when the codec cannot be created or set up with default decoder parameters.
std::unique_ptr<opj_codec_t, codec_deleter> open_codec(image_bytes bytes) {
    std::unique_ptr<opj_codec_t, codec_deleter> codec(opj_create_decompress(codec_format(bytes)));
    if (!codec) return codec;
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) codec.reset();
    return codec;
}

// How a component's samples become 8 bits: signed samples are lifted by half their range, then
// precision above 8 is shifted down and below 8 shifted up.
struct sample_scale {
    long long offset;
    int down;
    int up;
};

sample_scale scale_of(const opj_image_comp_t& c) {
    // Precision is clamped to 1..31, and 0 counts as 8, so the shifts stay in range. Example:
    // signed 12-bit gives offset 2048, down 4 and up 0. Unsigned 4-bit gives offset 0, down 0 and
    // up 4.
    const int precision = c.prec < 1 ? 8 : static_cast<int>(c.prec > 31 ? 31 : c.prec);
    return {c.sgnd ? 1LL << (precision - 1) : 0, precision > 8 ? precision - 8 : 0, precision < 8 ? 8 - precision : 0};
}

void write_channel(const opj_image_comp_t& c, unsigned char* out, size_t count, size_t step) {
    const sample_scale s = scale_of(c);
    const OPJ_INT32* in = c.data;
    for (size_t i = 0; i < count; ++i, out += step) {
        // Example for signed 12-bit: -2048 becomes 0, and 2047 becomes 4095 >> 4 = 255. Negative
        // results clamp to 0 and results above 255 clamp to 255.
        long long v = (in[i] + s.offset) >> s.down;
        v = v < 0 ? 0 : v << s.up;
        *out = static_cast<unsigned char>(v > 255 ? 255 : v);
    }
}

// Compares b's size with a's and requires b's samples to be decoded; the caller checks a's
// samples.
bool same_grid(const opj_image_comp_t& a, const opj_image_comp_t& b) { return a.w == b.w && a.h == b.h && b.data; }

// Component 0 alone gives grey; three or more components of the same size give B, G, R pixels.
int convert_image(const opj_image_t& image, decoded_raster* out) {
    if (image.numcomps < 1 || !image.comps[0].data) return NISTCodes::ImageUnreadable;
    const opj_image_comp_t* c = image.comps;
    const size_t pixels = static_cast<size_t>(c[0].w) * static_cast<size_t>(c[0].h);
    // Two components are treated as grey, using component 0 only.
    const bool colour = image.numcomps >= 3;
    if (colour && !(same_grid(c[0], c[1]) && same_grid(c[0], c[2]))) return NISTCodes::ImageUnreadable;
    const size_t channels = colour ? 3 : 1;
    const size_t length = pixels * channels;
    // At least one byte is allocated, so an empty image still gets a non-null buffer.
    auto* samples = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (!samples) return NISTCodes::ImageUnreadable;
    if (colour) {
        // Components 0, 1 and 2 are written in reverse order into each pixel, so the raster holds
        // B, G, R and swap stays false.
        write_channel(c[2], samples, pixels, 3);
        write_channel(c[1], samples + 1, pixels, 3);
        write_channel(c[0], samples + 2, pixels, 3);
    } else {
        write_channel(c[0], samples, pixels, 1);
    }
    out->take(samples, length);
    out->width = static_cast<int>(c[0].w);
    out->height = static_cast<int>(c[0].h);
    out->depth = colour ? 24 : 8;
    out->swap = false;
    return 0;
}

// Checks every component, since any of them may be larger than component 0. It runs between header
// and decode, so nothing over max_decoded_pixels (2^26) is decoded.
bool too_large(const opj_image_t& image) {
    for (OPJ_UINT32 k = 0; k < image.numcomps; ++k) {
        if (static_cast<long long>(image.comps[k].w) * image.comps[k].h > max_decoded_pixels) return true;
    }
    return false;
}

}  // namespace

int decode_jp2(image_bytes bytes, decoded_raster* out) {
    memory_stream source{bytes.data, bytes.length, 0};
    auto stream = open_stream(&source);
    auto codec = open_codec(bytes);
    if (!stream || !codec) return NISTCodes::ImageUnreadable;

    opj_image_t* header = nullptr;
    // A failed header read returns path_no_bitmap rather than ImageUnreadable, so GetHBITMAP
    // returns 0 with no bitmap.
    if (!opj_read_header(stream.get(), codec.get(), &header)) {
        opj_image_destroy(header);
        std::fprintf(stderr, "ERROR - > failed to read header\n");
        return path_no_bitmap;
    }
    // From here the image is released on every return.
    std::unique_ptr<opj_image_t, image_deleter> image(header);
    if (too_large(*image)) return NISTCodes::ImageUnreadable;
    if (!opj_decode(codec.get(), stream.get(), image.get())) {
        std::fprintf(stderr, "ERROR -> j2k_to_image: failed to decode image!\n");
        return path_no_bitmap;
    }
    // Decoding is done, so the stream goes first. The image stays alive until convert_image has
    // copied its samples.
    stream.reset();
    return convert_image(*image, out);
}

}  // namespace lathmere
