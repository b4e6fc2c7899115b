// Lossless JPEG decoding speed, beside a memcpy of the decoded size in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "codecs/jpegl.h"
#include "support/jpegl_encoder.h"
#include "support/jpegl_fixtures.h"

namespace {

using lathmere::test::byte_vector;

// Builds one test plane per component, with third arguments 7, 8 and 9, and encodes them with the
// given lossless predictor.
byte_vector make_stream(int width, int height, int components, int predictor) {
    lathmere::test::jpegl_image image{width, height, {}, {}, {}};
    for (int k = 0; k < components; ++k) image.planes.push_back(lathmere::test::jpegl_test_plane(width, height, 7 + k));
    lathmere::test::jpegl_encode_options options;
    options.predictor = predictor;
    return lathmere::test::jpegl_encode(image, options);
}

void set_rate(benchmark::State& state, int width, int height) {
    // The per-iteration pixel count is multiplied by the iterations and divided by elapsed time.
    // At 500 x 500, each iteration counts 0.25 megapixels.
    state.counters["Mpixel/s"] =
        benchmark::Counter(width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void decode(benchmark::State& state, int width, int height, int components) {
    // The stream is encoded once, outside the timed loop. range(0) is the predictor set by Arg.
    const byte_vector stream = make_stream(width, height, components, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        lathmere::IMG_DAT* img = nullptr;
        int lossy = 0;
        // A decode failure ends the benchmark at once. Freeing inside the loop puts the release
        // cost in the timing.
        if (lathmere::jpegl_decode_mem(&img, &lossy, stream.data(), static_cast<int>(stream.size())) != 0) {
            state.SkipWithError("decode failed");
            return;
        }
        // Using the first plane keeps the decode from being optimised away.
        benchmark::DoNotOptimize(img->image[0]);
        lathmere::free_IMG_DAT(img, 1);
    }
    set_rate(state, width, height);
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

void copy(benchmark::State& state, int width, int height, int components) {
    // The copy moves as many bytes as one decoded image, for example 640 x 480 x 3 = 921600, so it
    // sets a lower bound for the decoder.
    const std::size_t size = static_cast<std::size_t>(width) * height * components;
    byte_vector source(size, 0x5A);
    for (auto _ : state) {
        // Allocating and freeing each pass matches the decode loop, which also gets and frees its
        // output every time.
        auto* out = static_cast<unsigned char*>(std::malloc(size));
        std::memcpy(out, source.data(), size);
        benchmark::DoNotOptimize(out);
        // Forces the copied bytes to be treated as written.
        benchmark::ClobberMemory();
        std::free(out);
    }
    set_rate(state, width, height);
}

void BM_jpegl_grey_500x500(benchmark::State& state) { decode(state, 500, 500, 1); }
void BM_memcpy_grey_500x500(benchmark::State& state) { copy(state, 500, 500, 1); }
void BM_jpegl_rgb_640x480(benchmark::State& state) { decode(state, 640, 480, 3); }
void BM_memcpy_rgb_640x480(benchmark::State& state) { copy(state, 640, 480, 3); }

}  // namespace

// The argument is the predictor.
BENCHMARK(BM_jpegl_grey_500x500)->Arg(1)->Arg(4)->Arg(7);
BENCHMARK(BM_memcpy_grey_500x500);
BENCHMARK(BM_jpegl_rgb_640x480)->Arg(1)->Arg(4)->Arg(7);
BENCHMARK(BM_memcpy_rgb_640x480);

BENCHMARK_MAIN();
