/*
 * Builds the pictures and encoded files that image tests feed to the decoder, and reads back files
 * the facade wrote. gradient_picture makes the source samples. encode_png and encode_jp2 collect
 * library output in memory through write callbacks, while encode_jpeg hands the samples to the
 * sample encoder. The bitmap builders share bmp_headers, grey_ramp and padded, which fix a 54-byte
 * header, an optional table and rows aligned to 4 bytes. The readers return 8-bit R, G, B pictures
 * with rows from the top.
 */
#include "support/image_codecs.h"

#include "sample/sample_encoders.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

namespace lathmere::test {

namespace {

// Writes the value little-endian: 1078 in 4 bytes appends 0x36, 0x04, 0, 0.
void put_le(std::string& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// File and information headers of a bitmap file whose pixel data follows `table_bytes` of palette.
std::string bmp_headers(int width, int height, int bit_count, uint32_t compression, size_t table_bytes,
                        size_t pixel_bytes) {
    std::string out = "BM";
    // Pixels start after the 14-byte file header, the 40-byte information header and the table.
    // That is 54 with no table and 1078 with a 1024-byte one.
    const uint32_t offset = static_cast<uint32_t>(54 + table_bytes);
    put_le(out, static_cast<uint32_t>(offset + pixel_bytes), 4);
    put_le(out, 0, 4);
    put_le(out, offset, 4);
    put_le(out, 40, 4);
    put_le(out, static_cast<uint32_t>(width), 4);
    // A negative height, cast to unsigned, keeps its two's-complement bits, which bitmap readers
    // take to mean rows stored top-down.
    put_le(out, static_cast<uint32_t>(height), 4);
    put_le(out, 1, 2);
    put_le(out, static_cast<uint32_t>(bit_count), 2);
    put_le(out, compression, 4);
    put_le(out, static_cast<uint32_t>(pixel_bytes), 4);
    out.append(16, '\0');  // resolutions and colour counts
    return out;
}

std::string grey_ramp() {
    std::string out;
    // Builds 256 entries of blue, green, red and a zero byte, all equal to i, for 1024 bytes in
    // total.
    for (int i = 0; i < 256; ++i) out += std::string(3, static_cast<char>(i)) + '\0';
    return out;
}

// Rounds up to a multiple of 4: 5 gives 8, 15 gives 16, and 12 stays 12.
size_t padded(size_t bytes) { return (bytes + 3) / 4 * 4; }

// Growable output for OpenJPEG. position is where the next write lands and may move backward
// through sink_seek, so bytes is only ever enlarged.
struct jp2_sink {
    std::string bytes;
    size_t position = 0;
};

OPJ_SIZE_T sink_write(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* s = static_cast<jp2_sink*>(user);
    // Writing past the end grows the buffer first. Writing over earlier bytes overwrites them in
    // place.
    if (s->bytes.size() < s->position + count) s->bytes.resize(s->position + count);
    std::memcpy(&s->bytes[s->position], buffer, count);
    s->position += count;
    return count;
}
OPJ_OFF_T sink_skip(OPJ_OFF_T count, void* user) {
    auto* s = static_cast<jp2_sink*>(user);
    // Moves forward, and resize fills any gap past the end with zero bytes.
    s->position += static_cast<size_t>(count);
    if (s->bytes.size() < s->position) s->bytes.resize(s->position);
    return count;
}
OPJ_BOOL sink_seek(OPJ_OFF_T offset, void* user) {
    // Seeking only moves position; the next write or skip grows the buffer if needed.
    static_cast<jp2_sink*>(user)->position = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

void png_append(png_structp png, png_bytep data, size_t length) {
    // Appends each chunk libpng hands over to the string registered with png_set_write_fn.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void png_no_flush(png_structp) {}

}  // namespace

picture gradient_picture(int width, int height, int channels) {
    // Doing the size in size_t keeps width × height × channels from overflowing int.
    picture p{width, height, channels, pixels(static_cast<size_t>(width) * height * channels)};
    // Each sample is (7x + 13y + 85c + xy mod 11) mod 256. For example, x=1, y=2, c=0 gives 7 + 26
    // + 2 = 35.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                p.samples[(static_cast<size_t>(y) * width + x) * channels + c] =
                    static_cast<uint8_t>((x * 7 + y * 13 + c * 85 + (x * y) % 11) & 0xFF);
    return p;
}

std::string encode_jpeg(const picture& p, int quality) {
    sample::picture source;
    source.width = p.width;
    source.height = p.height;
    source.channels = p.channels;
    source.pixels = p.samples;
    return sample::encode_jpeg(source, quality, 0);
}

std::string encode_png(const picture& p, int colour_type, int bit_depth) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, png_append, png_no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), bit_depth,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        // Entry i has red 255 − i, green i and blue 0, so every index gets a distinct colour. The
        // picture's samples are written as the indices.
        for (int i = 0; i < 256; ++i) palette[i] = {static_cast<png_byte>(255 - i), static_cast<png_byte>(i), 0};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    png_write_info(png, info);
    const size_t row_samples = static_cast<size_t>(p.width) * p.channels;
    // 16-bit rows take two bytes per sample.
    std::vector<png_byte> row(row_samples * (bit_depth == 16 ? 2 : 1));
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* src = p.samples.data() + y * row_samples;
        if (bit_depth == 16) {
            // Each byte is repeated into both halves, so a sample v becomes v × 257; 0x80 becomes
            // 0x8080.
            for (size_t i = 0; i < row_samples; ++i) row[2 * i] = row[2 * i + 1] = src[i];
        } else {
            std::memcpy(row.data(), src, row_samples);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encode_jp2(const picture& p, bool codestream) {
    // One parameter block per channel: 8-bit unsigned, with no subsampling.
    std::vector<opj_image_cmptparm_t> parameters(static_cast<size_t>(p.channels));
    for (auto& c : parameters) {
        c = {};
        c.dx = c.dy = 1;
        c.w = static_cast<OPJ_UINT32>(p.width);
        c.h = static_cast<OPJ_UINT32>(p.height);
        c.prec = 8;
        c.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(p.channels), parameters.data(),
                                          p.channels == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(p.width);
    image->y1 = static_cast<OPJ_UINT32>(p.height);
    const size_t count = static_cast<size_t>(p.width) * p.height;
    // OpenJPEG takes separate planes, so channel c of pixel i goes to comps[c].data[i].
    for (int c = 0; c < p.channels; ++c)
        for (size_t i = 0; i < count; ++i) image->comps[c].data[i] = p.samples[i * p.channels + c];

    opj_cparameters_t options;
    opj_set_default_encoder_parameters(&options);
    // Adds one resolution per halving while the smaller side stays at least 1, up to 6. A 3-pixel
    // side gives 2 and an 8-pixel side gives 4.
    int smallest = p.width < p.height ? p.width : p.height, levels = 1;
    while (levels < 6 && (smallest >> levels) >= 1) ++levels;
    options.numresolution = levels;
    options.tcp_numlayers = 1;
    // Uses one quality layer, with a rate of 0 so that no size target is set.
    options.tcp_rates[0] = 0;
    options.cp_disto_alloc = 1;
    // Colour pictures use the component transform across R, G and B.
    if (p.channels == 3) options.tcp_mct = 1;

    // The flag picks a bare codestream or a JP2 file wrapped around it.
    opj_codec_t* codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_setup_encoder(codec, &options, image);
    jp2_sink sink;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_write_function(stream, sink_write);
    opj_stream_set_skip_function(stream, sink_skip);
    opj_stream_set_seek_function(stream, sink_seek);
    opj_stream_set_user_data(stream, &sink, nullptr);
    // Each step runs only if the previous one succeeded. The stream, codec and image are freed
    // either way.
    bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    // Returns an empty string if any encoder step failed.
    return ok ? sink.bytes : std::string();
}

std::string bmp_8bit(const picture& p, bool top_down) {
    const size_t stride = padded(static_cast<size_t>(p.width));
    // The grey ramp makes each pixel's byte equal to its grey level.
    std::string out = bmp_headers(p.width, top_down ? -p.height : p.height, 8, 0, 1024, stride * p.height) + grey_ramp();
    for (int k = 0; k < p.height; ++k) {
        // Bottom-up files start with the picture's last row; top-down files keep the picture's
        // order.
        const int y = top_down ? k : p.height - 1 - k;
        std::string row(reinterpret_cast<const char*>(p.samples.data()) + static_cast<size_t>(y) * p.width,
                        static_cast<size_t>(p.width));
        // Zero bytes pad each row out to the stride.
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

std::string bmp_24bit(const picture& p) {
    const size_t stride = padded(3 * static_cast<size_t>(p.width));
    std::string out = bmp_headers(p.width, p.height, 24, 0, 0, stride * p.height);
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < p.width; ++x)
            row += {static_cast<char>(p.at(x, y, 2)), static_cast<char>(p.at(x, y, 1)), static_cast<char>(p.at(x, y, 0))};
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

std::string bmp_indexed(int width, int height, int bit_count, const std::vector<uint8_t>& indices,
                        const std::vector<uint8_t>& palette_greys) {
    // Rows are packed: 5 pixels at 4 bits need (20 + 7) / 8 = 3 bytes, padded to 4.
    const size_t stride = padded((static_cast<size_t>(width) * bit_count + 7) / 8);
    std::string table;
    for (uint8_t g : palette_greys) table += std::string(3, static_cast<char>(g)) + '\0';
    std::string out = bmp_headers(width, height, bit_count, 0, table.size(), stride * height) + table;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const int bit = x * bit_count;
            // Places each index from the top of its byte. A 1-bit pixel 9 lands in byte 1 shifted
            // by 8 − 1 − 1 = 6, which is 0x40. A 4-bit pixel 1 fills the low nibble of byte 0.
            row[bit / 8] = static_cast<char>(row[bit / 8] | indices[static_cast<size_t>(y) * width + x]
                                                                << (8 - bit_count - bit % 8));
        }
        out += row;
    }
    return out;
}

std::string bmp_rle8(int width, int height, const std::string& runs) {
    // Compression 1 marks RLE8, and the runs are appended unchanged after the grey ramp.
    return bmp_headers(width, height, 8, 1, 1024, runs.size()) + grey_ramp() + runs;
}

bool read_png_rgb(const std::string& path, picture* out, int* bit_depth, int* colour_type) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Setting the format after begin_read asks libpng to convert whatever it found to 8-bit RGB.
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->channels = 3;
    out->samples.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out->samples.data(), 0, nullptr)) return false;
    // The header chunk is always first: bit depth and colour type at bytes 24 and 25.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char head[26] = {};
        const bool read = std::fread(head, 1, 26, f) == 26;
        std::fclose(f);
        if (!read) return false;
        if (bit_depth) *bit_depth = head[24];
        if (colour_type) *colour_type = head[25];
    }
    // Also reached when the file cannot be reopened, in which case bit_depth and colour_type are
    // left untouched.
    return true;
}

bool read_tiff_rgb(const std::string& path, picture* out, int* bits_per_sample) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return false;
    uint32_t width = 0, height = 0;
    uint16_t bits = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // The defaulted form supplies the standard value when the tag is absent.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // TOPLEFT orientation gives rows from the top, as picture expects.
    const bool ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) != 0;
    TIFFClose(tiff);
    if (!ok) return false;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->channels = 3;
    out->samples.resize(raster.size() * 3);
    for (size_t i = 0; i < raster.size(); ++i) {
        // Only R, G and B are taken from each packed pixel; alpha is dropped.
        out->samples[3 * i] = static_cast<uint8_t>(TIFFGetR(raster[i]));
        out->samples[3 * i + 1] = static_cast<uint8_t>(TIFFGetG(raster[i]));
        out->samples[3 * i + 2] = static_cast<uint8_t>(TIFFGetB(raster[i]));
    }
    if (bits_per_sample) *bits_per_sample = bits;
    return true;
}

}  // namespace lathmere::test
