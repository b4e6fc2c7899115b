// WSQ decoding speed beside libjpeg-turbo (baseline grey JPEG) and OpenJPEG (lossy JPEG 2000) on
// the same fingerprint pictures, each coded at about the same size; reports megapixels per second
// and the ratios.
#include <benchmark/benchmark.h>

#include <openjpeg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <map>
#include <string>
#include <vector>

#include "codecs/wsq.h"
#include "support/corpus.h"
#include "support/wsq_encoder.h"

namespace {

using bytes = std::vector<unsigned char>;

// One test picture: its raw 8-bit grey pixels and the same pixels coded three ways. All of it is
// built before any timing.
struct picture {
    std::string name;
    int width = 0, height = 0;
    bytes pixels;
    bytes wsq, jpeg, jp2;
};

// A real fingerprint when the corpus is there (a ten-print card's rolled thumb, cropped), else a
// synthetic one.
bytes source_pixels(int width, int height) {
    auto root = lathmere::test::corpus_dir();
    if (!root.empty()) {
        bytes stream = lathmere::test::read_file_bytes(root / "wsq/extracted__mdedonno_type-4-tpcard_T4_IDC01.wsq");
        unsigned char* raster = nullptr;
        int w = 0, h = 0, depth = 0, ppi = 0, lossy = 0;
        // The corpus image must be at least the requested size in both directions. Otherwise, or
        // on a decode error, the synthetic print is used.
        if (lathmere::wsq_decode_mem(&raster, &w, &h, &depth, &ppi, &lossy, stream.data(), static_cast<int>(stream.size())) == 0 &&
            w >= width && h >= height) {
            bytes out(static_cast<std::size_t>(width) * height);
            // The crop starts two thirds across the spare width and is centred vertically. An
            // 804x752 source cut to 500x500 gives x0 = 202 and y0 = 126.
            int x0 = (w - width) * 2 / 3, y0 = (h - height) / 2;
            // Each row copies width bytes from source row y0 + y, whose stride is the full width
            // w.
            for (int y = 0; y < height; ++y) std::memcpy(&out[static_cast<std::size_t>(y) * width], raster + static_cast<std::size_t>(y0 + y) * w + x0, static_cast<std::size_t>(width));
            std::free(raster);
            return out;
        }
        // Reached after a failed decode, or after a successful one that was too small. free on
        // null does nothing.
        std::free(raster);
    }
    return lathmere::test::synthetic_fingerprint(width, height);
}

bytes encode_jpeg(const bytes& pixels, int width, int height, int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be installed before the compressor is created.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates and grows the output buffer itself. It is freed after its bytes are
    // copied out.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // jpeg_set_defaults reads in_color_space, so the colour space and component count must already
    // be set.
    jpeg_set_defaults(&c);
    // TRUE limits the quantisation table entries to baseline-compatible values.
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&pixels[static_cast<std::size_t>(c.next_scanline) * width]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    bytes result(out, out + size);
    std::free(out);
    return result;
}

bool decode_jpeg(const bytes& data, bytes& out) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // Header reading and decompression start fill in output_width and output_height, which size
    // the buffer for one byte per grey pixel.
    out.resize(static_cast<std::size_t>(d.output_width) * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &out[static_cast<std::size_t>(d.output_scanline) * d.output_width];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

// OpenJPEG memory stream.
struct memory_stream {
    bytes* data;
    std::size_t at = 0;
};

// At end of data this returns (OPJ_SIZE_T)-1, which OpenJPEG reads as end of stream. Otherwise it
// copies up to n bytes and advances.
OPJ_SIZE_T mem_read(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* m = static_cast<memory_stream*>(user);
    if (m->at >= m->data->size()) return static_cast<OPJ_SIZE_T>(-1);
    std::size_t k = std::min<std::size_t>(n, m->data->size() - m->at);
    std::memcpy(buffer, m->data->data() + m->at, k);
    m->at += k;
    return k;
}

OPJ_SIZE_T mem_write(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* m = static_cast<memory_stream*>(user);
    // Writes grow the vector whenever they pass its end, including after a seek.
    if (m->at + n > m->data->size()) m->data->resize(m->at + n);
    std::memcpy(m->data->data() + m->at, buffer, n);
    m->at += n;
    return n;
}

OPJ_OFF_T mem_skip(OPJ_OFF_T n, void* user) {
    auto* m = static_cast<memory_stream*>(user);
    // Skipping only moves the position; a read past the end then reports end of stream.
    m->at = static_cast<std::size_t>(static_cast<OPJ_OFF_T>(m->at) + n);
    return n;
}

OPJ_BOOL mem_seek(OPJ_OFF_T n, void* user) {
    static_cast<memory_stream*>(user)->at = static_cast<std::size_t>(n);
    return OPJ_TRUE;
}

opj_stream_t* make_stream(memory_stream* m, bool input) {
    // One 64 KiB buffer, with the same callbacks serving input and output. The length set below is
    // the data size for reading, and zero for the empty encode output.
    opj_stream_t* s = opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
    opj_stream_set_user_data(s, m, nullptr);
    opj_stream_set_user_data_length(s, m->data->size());
    opj_stream_set_read_function(s, mem_read);
    opj_stream_set_write_function(s, mem_write);
    opj_stream_set_skip_function(s, mem_skip);
    opj_stream_set_seek_function(s, mem_seek);
    return s;
}

bytes encode_jp2(const bytes& pixels, int width, int height, double ratio) {
    // One 8-bit grey component with no subsampling, the same raster the other codecs get.
    opj_image_cmptparm_t component{};
    component.dx = component.dy = 1;
    component.w = static_cast<OPJ_UINT32>(width);
    component.h = static_cast<OPJ_UINT32>(height);
    component.prec = 8;
    opj_image_t* image = opj_image_create(1, &component, OPJ_CLRSPC_GRAY);
    // The reference grid ends at width and height, so the single component covers it exactly.
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    for (std::size_t i = 0; i < pixels.size(); ++i) image->comps[0].data[i] = pixels[i];
    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    // Irreversible coding with one layer, whose rate is a compression ratio: a ratio of 10 aims at
    // a tenth of the raw size. cp_disto_alloc selects that rate-based allocation.
    p.irreversible = 1;
    p.tcp_numlayers = 1;
    p.tcp_rates[0] = static_cast<float>(ratio);
    p.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_setup_encoder(codec, &p, image);
    bytes out;
    memory_stream m{&out};
    opj_stream_t* s = make_stream(&m, false);
    opj_start_compress(codec, image, s);
    opj_encode(codec, s);
    opj_end_compress(codec, s);
    opj_stream_destroy(s);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return out;
}

bool decode_jp2(bytes& data, bytes& out) {
    memory_stream m{&data};
    opj_stream_t* s = make_stream(&m, true);
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_dparameters_t p;
    opj_set_default_decoder_parameters(&p);
    opj_setup_decoder(codec, &p);
    opj_image_t* image = nullptr;
    // Each step runs only if the one before it succeeded.
    bool ok = opj_read_header(s, codec, &image) && opj_decode(codec, s, image) && opj_end_decompress(codec, s);
    if (ok) {
        // Only the first component is read, since every stream here is grey.
        out.resize(static_cast<std::size_t>(image->comps[0].w) * image->comps[0].h);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(image->comps[0].data[i]);
    }
    opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(s);
    return ok;
}

picture make_picture(const std::string& name, int width, int height) {
    picture p{name, width, height, source_pixels(width, height), {}, {}, {}};
    // About 0.75 bit per pixel, the usual rate of WSQ fingerprint files.
    const std::size_t target = p.pixels.size() * 3 / 32;
    lathmere::test::wsq_encode_options o;
    // The quantiser step starts at 4 and grows by 10 percent each try until the stream fits. If
    // nothing fits below 200, the last attempt is kept.
    for (o.step = 4.0; o.step < 200.0; o.step *= 1.1) {
        p.wsq = lathmere::test::wsq_encode(p.pixels, width, height, o);
        if (p.wsq.size() <= target) break;
    }
    // Every quality from 5 to 95 is tried, and the last one whose JPEG is no larger than the WSQ
    // stream is kept. If none fits, quality 5 is used.
    int best = 5;
    for (int q = 5; q <= 95; ++q)
        if (encode_jpeg(p.pixels, width, height, q).size() <= p.wsq.size()) best = q;
    p.jpeg = encode_jpeg(p.pixels, width, height, best);
    // The ratio of raw size to WSQ size makes the JPEG 2000 stream aim at the WSQ size as well.
    p.jp2 = encode_jp2(p.pixels, width, height, static_cast<double>(p.pixels.size()) / static_cast<double>(p.wsq.size()));
    std::printf("%s: %dx%d, WSQ %zu bytes, JPEG %zu bytes (quality %d), JPEG 2000 %zu bytes\n", name.c_str(), width,
                height, p.wsq.size(), p.jpeg.size(), best, p.jp2.size());
    return p;
}

std::vector<picture>& pictures() {
    // Built on first use and kept for the whole run. main calls this before registering anything,
    // so all encoding happens outside timing.
    static std::vector<picture> all = {make_picture("500x500", 500, 500), make_picture("800x750", 800, 750)};
    return all;
}

void set_rate(benchmark::State& state, const picture& p) {
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(p.width) * p.height / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void bm_wsq(benchmark::State& state, std::size_t index) {
    const picture& p = pictures()[index];
    for (auto _ : state) {
        unsigned char* raster = nullptr;
        int w, h, depth, ppi, lossy;
        if (lathmere::wsq_decode_mem(&raster, &w, &h, &depth, &ppi, &lossy, p.wsq.data(), static_cast<int>(p.wsq.size())) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(raster);
        std::free(raster);
    }
    set_rate(state, p);
}

// A stream written by a real encoder: the rolled thumb of a ten-print card, 804 x 752.
void bm_wsq_corpus(benchmark::State& state) {
    // Without the corpus the benchmark reports an error before any timing.
    auto root = lathmere::test::corpus_dir();
    if (root.empty()) {
        state.SkipWithError("corpus not present");
        return;
    }
    bytes stream = lathmere::test::read_file_bytes(root / "wsq/extracted__mdedonno_type-4-tpcard_T4_IDC01.wsq");
    int w = 0, h = 0;
    for (auto _ : state) {
        unsigned char* raster = nullptr;
        int depth, ppi, lossy;
        if (lathmere::wsq_decode_mem(&raster, &w, &h, &depth, &ppi, &lossy, stream.data(), static_cast<int>(stream.size())) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(raster);
        std::free(raster);
    }
    // w and h come from the last decode, so the rate uses the stream's own dimensions.
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(w) * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void bm_jpeg(benchmark::State& state, std::size_t index) {
    const picture& p = pictures()[index];
    bytes out;
    for (auto _ : state) {
        // out keeps its capacity between passes, so after the first pass the resize does not
        // reallocate.
        decode_jpeg(p.jpeg, out);
        benchmark::DoNotOptimize(out.data());
    }
    set_rate(state, p);
}

void bm_jp2(benchmark::State& state, std::size_t index) {
    // Non-const because decode_jp2 takes the stream by non-const reference.
    picture& p = pictures()[index];
    bytes out;
    for (auto _ : state) {
        if (!decode_jp2(p.jp2, out)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    set_rate(state, p);
}

// Collects the CPU time of each run (steadier than wall time on a shared machine) for the ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    // Keyed by benchmark name, such as "wsq/500x500".
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Adjusted CPU time is the time per iteration in the run's unit, milliseconds here, so the
        // ratios taken from it have no unit.
        for (const auto& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedCPUTime();
        // The normal console table is still printed.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // This first call to pictures() builds and encodes every picture and prints their sizes before
    // any benchmark runs.
    for (std::size_t i = 0; i < pictures().size(); ++i) {
        const std::string& n = pictures()[i].name;
        // Names follow the codec/picture form, which the ratio lookup below rebuilds.
        benchmark::RegisterBenchmark(("wsq/" + n).c_str(), bm_wsq, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("jpeg_turbo/" + n).c_str(), bm_jpeg, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("openjpeg/" + n).c_str(), bm_jp2, i)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("wsq_real_stream/804x752", bm_wsq_corpus)->Unit(benchmark::kMillisecond);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& p : pictures()) {
        // A run that did not happen, for example one filtered out on the command line, gives 0,
        // and its ratio line is skipped.
        auto t = [&](const char* codec) {
            auto it = reporter.seconds.find(std::string(codec) + "/" + p.name);
            return it == reporter.seconds.end() ? 0.0 : it->second;
        };
        double wsq = t("wsq"), jpeg = t("jpeg_turbo"), jp2 = t("openjpeg");
        // A ratio above 1 means WSQ was slower; 3.00 means three times the CPU time.
        if (wsq > 0 && jpeg > 0 && jp2 > 0)
            std::printf("%s: WSQ takes %.2fx the time of libjpeg-turbo and %.2fx the time of OpenJPEG\n", p.name.c_str(),
                        wsq / jpeg, wsq / jp2);
    }
    benchmark::Shutdown();
    return 0;
}
