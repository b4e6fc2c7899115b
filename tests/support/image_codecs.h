// Real encoders and readers for image fixtures and oracles: libjpeg-turbo, libpng, OpenJPEG and
// libtiff, called from memory; plus a Windows bitmap file builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lathmere::test {

using pixels = std::vector<uint8_t>;

// A test picture: rows from the top, `channels` interleaved samples per pixel (R, G, B for three).
struct picture {
    int width = 0;
    int height = 0;
    int channels = 1;
    pixels samples;

    uint8_t at(int x, int y, int c = 0) const {
        return samples[(static_cast<size_t>(y) * width + x) * channels + c];
    }
};

// A picture whose every sample differs from its neighbours (x, y and channel all change it).
picture gradient_picture(int width, int height, int channels);

// Baseline JPEG: a JFIF stream (APP0 first) of 1 or 3 channels.
std::string encode_jpeg(const picture& p, int quality = 95);

// PNG of the given colour type (0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA) and bit depth;
// samples are 8-bit (16-bit depth repeats each byte). Palette pictures use their samples as indices.
std::string encode_png(const picture& p, int colour_type, int bit_depth = 8);

// Lossless JPEG 2000 (reversible 5/3) of 1 or 3 channels: a JP2 file, or a bare codestream.
std::string encode_jp2(const picture& p, bool codestream = false);

// Windows bitmap files: 8-bit with a grey ramp (bottom-up, or top-down with a negative height),
// 24-bit (B, G, R), 1- and 4-bit with the given palette grey levels, and 8-bit RLE8 from raw runs.
std::string bmp_8bit(const picture& p, bool top_down = false);
std::string bmp_24bit(const picture& p);
std::string bmp_indexed(int width, int height, int bit_count, const std::vector<uint8_t>& indices,
                        const std::vector<uint8_t>& palette_greys);
std::string bmp_rle8(int width, int height, const std::string& runs);

// Files written by the facade, read back by the libraries as 8-bit R, G, B pictures.
bool read_png_rgb(const std::string& path, picture* out, int* bit_depth = nullptr, int* colour_type = nullptr);
bool read_tiff_rgb(const std::string& path, picture* out, int* bits_per_sample = nullptr);

}  // namespace lathmere::test
