// GetHBITMAP per format beside the bare decode of the same stream in the same run (memcpy for
// uncompressed samples, our WSQ and lossless JPEG decoders, libjpeg-turbo, OpenJPEG, libpng), with
// the ratio of the two as a counter.
#include "NIST.h"
#include "codecs/jpegl.h"
#include "codecs/wsq.h"
#include "platform/dib.h"
#include "support/image_codecs.h"
#include "support/image_records.h"
#include "support/jpegl_encoder.h"
#include "support/wsq_encoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Grey picture size, 800 × 750 one-byte samples, so the uncompressed stream and its bare copy are
// each 600,000 bytes.
constexpr int grey_width = 800, grey_height = 750;      // a rolled fingerprint at 500 ppi
// Colour picture size for the baseline JPEG case; with three channels the raw samples come to 1200
// × 1600 × 3 = 5,760,000 bytes before encoding.
constexpr int face_width = 1200, face_height = 1600;   // a face photograph

// Built on first call and kept for the process, so every grey case encodes the same one-channel
// samples and the pattern synthesis stays out of every timed loop.
const picture& fingerprint() {
    static const picture p{grey_width, grey_height, 1, synthetic_fingerprint(grey_width, grey_height)};
    return p;
}

// A colour photograph stand-in: the fingerprint pattern in three shifted channels.
const picture& face() {
    // An immediately invoked lambda, so the three-channel picture is built once, on first use.
    static const picture p = [] {
        const pixels ridges = synthetic_fingerprint(face_width, face_height);
        // Interleaved, three samples per pixel: sample i of the one-channel pattern feeds
        // positions 3i, 3i+1 and 3i+2.
        picture out{face_width, face_height, 3, pixels(ridges.size() * 3)};
        for (size_t i = 0; i < ridges.size(); ++i) {
            out.samples[3 * i] = ridges[i];
            // The second channel reads the pattern 17 pixels ahead, wrapping past the end through
            // the modulo, then halves it and adds 60, so values stay in 60..187; a pattern sample
            // of 200 becomes 160.
            out.samples[3 * i + 1] = static_cast<uint8_t>(ridges[(i + 17) % ridges.size()] / 2 + 60);
            // The third channel inverts the pattern 911 pixels ahead, so 0 becomes 255 and 255
            // becomes 0.
            out.samples[3 * i + 2] = static_cast<uint8_t>(255 - ridges[(i + 911) % ridges.size()]);
        }
        return out;
    }();
    return p;
}

// --- bare decodes -----------------------------------------------------------------------------

void bare_copy(const std::string& stream) {
    // The uncompressed case has no decoder, so its bare cost is one allocation, copy and free of
    // the stream's bytes.
    void* out = std::malloc(stream.size());
    std::memcpy(out, stream.data(), stream.size());
    // Keeps the compiler from dropping the copy as having no visible effect.
    benchmark::DoNotOptimize(out);
    std::free(out);
}

void bare_wsq(const std::string& stream) {
    unsigned char* raster = nullptr;
    int w, h, d, ppi, lossy;
    wsq_decode_mem(&raster, &w, &h, &d, &ppi, &lossy, reinterpret_cast<const unsigned char*>(stream.data()),
                   static_cast<int>(stream.size()));
    std::free(raster);
}

void bare_jpegl(const std::string& stream) {
    IMG_DAT* img = nullptr;
    int lossy = 0;
    // A nonzero status ends the bare decode early, with nothing yet extracted.
    if (jpegl_decode_mem(&img, &lossy, reinterpret_cast<const unsigned char*>(stream.data()), static_cast<int>(stream.size())))
        return;
    unsigned char* data = nullptr;
    int length, w, h, d, ppi;
    // Pulls the pixel buffer out of the decoded record; the record and that buffer are both
    // released, so each call leaves nothing allocated.
    get_IMG_DAT_image(&data, &length, &w, &h, &d, &ppi, img);
    free_IMG_DAT(img, 1);
    std::free(data);
}

void bare_jpeg(const std::string& stream) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(stream.data()), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // Bytes per output row; for the 1200-pixel, three-component face this is 3600, so the buffer
    // holds 3600 × 1600 bytes.
    const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    auto* out = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
    // Reads one scanline per call into the row at output_scanline, which libjpeg advances after
    // each read, so rows land top to bottom.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // The decompression is finished before its state is destroyed.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out);
    std::free(out);
}

// A read cursor over a byte buffer, shared by the OpenJPEG and libpng callbacks; position counts
// the bytes already consumed.
struct memory_in {
    const unsigned char* data;
    size_t length, position;
};

// OpenJPEG read callback; it copies at most the bytes left (65,536 asked with 1000 left copies
// 1000) and returns -1 cast to the size type once the cursor is at or past the end, which OpenJPEG
// takes as end of stream.
OPJ_SIZE_T jp2_read(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<memory_in*>(user);
    if (s->position >= s->length) return static_cast<OPJ_SIZE_T>(-1);
    n = n < s->length - s->position ? n : s->length - s->position;
    std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return n;
}
// Skip and seek only move the cursor; a later read past length then reports end of stream through
// jp2_read.
OPJ_OFF_T jp2_skip(OPJ_OFF_T n, void* user) {
    static_cast<memory_in*>(user)->position += static_cast<size_t>(n);
    return n;
}
OPJ_BOOL jp2_seek(OPJ_OFF_T n, void* user) {
    static_cast<memory_in*>(user)->position = static_cast<size_t>(n);
    return OPJ_TRUE;
}

// Decodes a JP2 container entirely from memory through the callbacks above, so no file access
// enters the bare time.
void bare_jp2(const std::string& stream) {
    memory_in in{reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), 0};
    // An input stream in OpenJPEG's default chunk size; with no free function given, in stays
    // owned by this function and outlives the stream.
    opj_stream_t* s = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_stream_set_read_function(s, jp2_read);
    opj_stream_set_skip_function(s, jp2_skip);
    opj_stream_set_seek_function(s, jp2_seek);
    opj_stream_set_user_data(s, &in, nullptr);
    opj_stream_set_user_data_length(s, in.length);
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    opj_image_t* image = nullptr;
    // The decode runs only when the header was read; the first component's samples are kept from
    // being optimised away.
    if (opj_read_header(s, codec, &image) && opj_decode(codec, s, image)) benchmark::DoNotOptimize(image->comps[0].data);
    opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(s);
}

// libpng read callback; it copies exactly the n bytes requested from the cursor and advances it.
void png_read_memory(png_structp png, png_bytep out, size_t n) {
    auto* s = static_cast<memory_in*>(png_get_io_ptr(png));
    std::memcpy(out, s->data + s->position, n);
    s->position += n;
}

// Reads the whole PNG into one buffer of rowbytes × height, with a table of row pointers aimed
// into it.
void bare_png(const std::string& stream) {
    memory_in in{reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &in, png_read_memory);
    png_read_info(png, info);
    // rowbytes already accounts for channels and bit depth; an 800-wide 8-bit grey image, for
    // example, gives 800 bytes per row.
    const size_t stride = png_get_rowbytes(png, info), height = png_get_image_height(png, info);
    auto* out = static_cast<unsigned char*>(std::malloc(stride * height));
    std::vector<png_bytep> rows(height);
    for (size_t y = 0; y < height; ++y) rows[y] = out + y * stride;
    png_read_image(png, rows.data());
    // libpng's structures are released before the pixel buffer, which this function allocated
    // itself.
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(out);
    std::free(out);
}

// --- the facade beside the bare decode --------------------------------------------------------

struct format_case {
    // A complete transaction holding one image record, handed to the facade.
    std::string transaction;
    // The bare image bytes of that record, handed to the bare decoder, so both paths work on
    // identical data.
    std::string stream;
    // Record type passed to GetHBITMAP: 14 for the grey cases, 10 for the colour case.
    int type;
    void (*bare)(const std::string&);
};

// Loads the transaction once outside the loop; each iteration then times the bare decode and
// GetHBITMAP back to back, so both see the same conditions. The reported iteration time is the
// facade's alone, while both sums feed the ratio.
void facade_beside_bare(benchmark::State& state, const format_case& c) {
    NIST nist;
    // LoadNISTFileFromMemory takes a non-const pointer, so it gets a private copy rather than the
    // shared case's bytes.
    std::string bytes = c.transaction;
    if (nist.LoadNISTFileFromMemory(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<long>(bytes.size())) != 0) {
        state.SkipWithError("load failed");
        return;
    }
    double facade_seconds = 0, bare_seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        c.bare(c.stream);
        auto t1 = std::chrono::steady_clock::now();
        HBITMAP bitmap = nullptr;
        // Asks for record index 0 of the case's type; a call that gives no bitmap leaves it null,
        // which is caught below.
        nist.GetHBITMAP(c.type, 0, &bitmap);
        // The bitmap is released inside the timed span, so facade time covers both creating and
        // deleting it.
        delete_dib(bitmap);
        auto t2 = std::chrono::steady_clock::now();
        if (!bitmap) {
            state.SkipWithError("no bitmap");
            return;
        }
        // Sums across iterations; 0.5 ms facade beside 0.25 ms bare per iteration gives
        // ratio_to_bare 2.
        bare_seconds += std::chrono::duration<double>(t1 - t0).count();
        facade_seconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    // Stream size in thousands of bytes, so the 600,000 raw grey bytes report 600.
    state.counters["stream_KB"] = static_cast<double>(c.stream.size()) / 1e3;
    // Zero when no bare time was recorded, which also avoids a division by zero.
    state.counters["ratio_to_bare"] = bare_seconds > 0 ? facade_seconds / bare_seconds : 0;
}

// Wraps a grey stream in a transaction with one Type-14 record of the fixed grey size, and keeps
// the same stream for the bare decoder.
format_case grey_case(const std::string& compression, std::string stream, void (*bare)(const std::string&)) {
    return {transaction_bytes({tagged_image(14, std::to_string(grey_width), std::to_string(grey_height), compression, stream)}),
            stream, 14, bare};
}

void BM_Uncompressed(benchmark::State& state) {
    // Static, so each case is encoded and wrapped once per process and reused across repetitions;
    // encoding never reaches the timings.
    static const format_case c = grey_case("NONE", as_string(fingerprint().samples), bare_copy);
    facade_beside_bare(state, c);
}

void BM_Wsq(benchmark::State& state) {
    static const format_case c =
        grey_case("WSQ20", as_string(wsq_encode(fingerprint().samples, grey_width, grey_height)), bare_wsq);
    facade_beside_bare(state, c);
}

void BM_LosslessJpeg(benchmark::State& state) {
    static const format_case c =
        grey_case("JPEGL", as_string(jpegl_encode({grey_width, grey_height, {fingerprint().samples}, {}, {}})), bare_jpegl);
    facade_beside_bare(state, c);
}

void BM_Jpeg2000(benchmark::State& state) {
    static const format_case c = grey_case("JP2L", encode_jp2(fingerprint()), bare_jp2);
    facade_beside_bare(state, c);
}

void BM_Png(benchmark::State& state) {
    static const format_case c = grey_case("PNG", encode_png(fingerprint(), 0), bare_png);
    facade_beside_bare(state, c);
}

void BM_BaselineJpegColour(benchmark::State& state) {
    static const format_case c = [] {
        // The colour picture is encoded as baseline JPEG at quality 90, and that stream goes both
        // into a Type-10 record, with the extra SRGB value, and to libjpeg-turbo.
        std::string stream = encode_jpeg(face(), 90);
        return format_case{transaction_bytes({tagged_image(10, std::to_string(face_width), std::to_string(face_height),
                                                           "JPEGB", stream, "SRGB")}),
                           stream, 10, bare_jpeg};
    }();
    facade_beside_bare(state, c);
}

}  // namespace

// With UseManualTime the library reports the times passed to SetIterationTime, that is the facade
// time alone, in milliseconds.
BENCHMARK(BM_Uncompressed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wsq)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LosslessJpeg)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineJpegColour)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
