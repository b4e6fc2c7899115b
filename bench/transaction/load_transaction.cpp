// Loading transactions from memory, beside memcpy of the same bytes in the same run.
#include "NIST.h"
#include "support/transaction_bytes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace lathmere::test;

namespace {

// About 100 MB, almost all of it in the image fields of Type-14 records.
std::string image_heavy() {
    std::vector<fixture_record> records;
    // Each record carries 1 << 20 = 1,048,576 bytes of 0x80 as a 1024 × 1024 one-byte image, about
    // 104.9 million bytes over 100 records.
    std::string pixels(1 << 20, '\x80');
    for (int k = 0; k < 100; ++k) records.push_back(type14_fixture(k + 1, 1024, 1024, "NONE", pixels));
    return transaction_bytes(records);
}

// About 10 MB of short text items in Type-2 records.
std::string text_heavy() {
    std::vector<fixture_record> records;
    std::string items;
    // Each item is VALUE followed by k mod 1000, and the ASCII unit separator 0x1F goes before
    // every item except the first; k = 1234 gives VALUE234.
    for (int k = 0; k < 10000; ++k) items += (k ? "\x1F" : "") + std::string("VALUE") + std::to_string(k % 1000);
    // Every record gets the same item string in both fields 18 and 19.
    for (int k = 0; k < 100; ++k) records.push_back(type2_fixture(k, {{18, items}, {19, items}}));
    return transaction_bytes(records);
}

// Many binary Type-4 records of 40 KB each, about 40 MB.
std::string binary_heavy() {
    std::vector<fixture_record> records;
    std::string image(40000, '\x33');
    // The values built from k % 100 cycle through 0 to 99, so each one repeats ten times over the
    // 1000 records.
    for (int k = 0; k < 1000; ++k) records.push_back({4, k % 100, binary_record_a(k % 100, 1, {1}, 1, 200, 200, 1, image)});
    return transaction_bytes(records);
}

// Times a memcpy of the whole transaction and a full load from memory back to back in each
// iteration; the reported time is the load's alone.
void load_beside_memcpy(benchmark::State& state, const std::string& bytes) {
    // A mutable copy, since LoadNISTFileFromMemory takes a non-const pointer.
    std::vector<unsigned char> source(bytes.begin(), bytes.end());
    std::vector<unsigned char> target(bytes.size());
    double load_seconds = 0, copy_seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        auto t1 = std::chrono::steady_clock::now();
        // A fresh object each iteration, so no state from earlier loads carries over. Its
        // construction falls inside the load timing, but it is destroyed at the end of the loop
        // body, after t2, so teardown is outside both timings.
        NIST nist;
        if (nist.LoadNISTFileFromMemory(source.data(), static_cast<long>(source.size())) != 0) {
            state.SkipWithError("load failed");
            return;
        }
        auto t2 = std::chrono::steady_clock::now();
        copy_seconds += std::chrono::duration<double>(t1 - t0).count();
        load_seconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    // Throughput counts the whole transaction once per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    // Zero when no copy time was recorded; a 20 ms load beside a 5 ms copy reports 4.
    state.counters["ratio_to_memcpy"] = copy_seconds > 0 ? load_seconds / copy_seconds : 0;
}

void BM_LoadImageHeavy(benchmark::State& state) {
    static const std::string bytes = image_heavy();
    load_beside_memcpy(state, bytes);
}

void BM_LoadTextHeavy(benchmark::State& state) {
    static const std::string bytes = text_heavy();
    load_beside_memcpy(state, bytes);
}

void BM_LoadBinaryType4(benchmark::State& state) {
    static const std::string bytes = binary_heavy();
    load_beside_memcpy(state, bytes);
}

}  // namespace

BENCHMARK(BM_LoadImageHeavy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextHeavy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryType4)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
