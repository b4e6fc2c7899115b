/*
 * Encodes 8-bit grey images as WSQ streams for tests, and decodes them again in double precision
 * for comparison. wsq_encode subtracts the rounded mean and runs a two-dimensional wavelet
 * analysis over the 20 regions of node_paths. It then quantizes the 60 subbands that subbands
 * lists, splits their coefficients into three blocks and codes them all with one Huffman table of
 * run and value symbols. The taps are first rounded to the precision the DTT segment carries, so
 * the analysis, the written segment and wsq_reference_decode, which undoes the tree in reverse,
 * use the same taps. Options can leave segments out or splice raw bytes between them.
 */
#include "support/wsq_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>

namespace lathmere::test {

namespace {

using bytes = std::vector<unsigned char>;

// High byte first.
void put16(bytes& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void put32(bytes& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

// ---- filters and one-dimensional analysis ----

// Taps of an analysis filter by index, from its transmitted half.
struct taps {
    // `first` is the tap index stored at value[0]. at() returns 0 for any index outside the
    // filter, so sums may run over a wider range.
    int first = 0;
    std::vector<double> value;
    double at(int k) const {
        int i = k - first;
        return (i < 0 || i >= static_cast<int>(value.size())) ? 0.0 : value[static_cast<std::size_t>(i)];
    }
};

// Builds the full filter from its half. Odd lengths are symmetric about 0: length 9 gives taps
// -4..4, with half[c] at c and -c. Even lengths are symmetric about -1/2: half[c] goes to c and to
// -1 - c, negated there for the high-pass filter, so length 2 gives taps -1 and 0.
taps unfold(const std::vector<double>& half, int length, bool high_pass) {
    taps t;
    t.value.assign(static_cast<std::size_t>(length), 0.0);
    if (length % 2 != 0) {
        t.first = -(length - 1) / 2;
        for (int c = 0; c < static_cast<int>(half.size()); ++c) {
            t.value[static_cast<std::size_t>(c - t.first)] = half[static_cast<std::size_t>(c)];
            t.value[static_cast<std::size_t>(-c - t.first)] = half[static_cast<std::size_t>(c)];
        }
    } else {
        t.first = -length / 2;
        for (int c = 0; c < static_cast<int>(half.size()); ++c) {
            t.value[static_cast<std::size_t>(c - t.first)] = half[static_cast<std::size_t>(c)];
            t.value[static_cast<std::size_t>(-1 - c - t.first)] = high_pass ? -half[static_cast<std::size_t>(c)] : half[static_cast<std::size_t>(c)];
        }
    }
    return t;
}

// Symmetric extension of a line: about the end samples for odd filters, half-sample for even ones.
double extended(const std::vector<double>& x, long j, bool even) {
    long n = static_cast<long>(x.size());
    // The odd-filter period 2n - 2 would be 0 for a single sample.
    if (n == 1) return x[0];
    long period = even ? 2 * n : 2 * n - 2;
    // Brings j into one period, negative j included. With n = 4 and an odd filter, j = -1 gives r
    // = 5, reflected to 1, so x[1]. With an even filter it gives r = 7, reflected to 0, so x[0]
    // repeats.
    long r = ((j % period) + period) % period;
    if (even) {
        if (r >= n) r = 2 * n - 1 - r;
    } else if (r > n - 1) {
        r = period - r;
    }
    return x[static_cast<std::size_t>(r)];
}

// ---- trees, derived from the quartering rule ----

struct region {
    // inv_rows and inv_cols mark a region taken from the high-pass half along rows or columns. Its
    // line transform then writes the high band first.
    int x, y, w, h, inv_rows, inv_cols;
};

std::vector<region> quarters(const region& r) {
    // The first part's size equals the first band wsq_analysis_line writes: (w + 1) / 2 low-pass
    // samples, or w / 2 high-pass samples when inverted. Width 5 splits 3 + 2, or 2 + 3 when
    // inverted.
    int w1 = r.inv_rows ? r.w / 2 : (r.w + 1) / 2;
    int h1 = r.inv_cols ? r.h / 2 : (r.h + 1) / 2;
    // B is the right part, C the lower one and D both, so each is marked inverted along those
    // axes. The flags are not inherited from the parent.
    return {{r.x, r.y, w1, h1, 0, 0},
            {r.x + w1, r.y, r.w - w1, h1, 1, 0},
            {r.x, r.y + h1, w1, r.h - h1, 0, 1},
            {r.x + w1, r.y + h1, r.w - w1, r.h - h1, 1, 1}};
}

// Regions by path: "" is the image, "A" its top-left quarter, "AB" the top-right quarter of A...
region region_at(const std::string& path, int width, int height) {
    region r{0, 0, width, height, 0, 0};
    // Letters index the four parts in the order A, B, C, D.
    for (char c : path) r = quarters(r)[static_cast<std::size_t>(c - 'A')];
    return r;
}

const std::vector<std::string>& node_paths() {
    // Parents come before children, so analysis splits from coarse to fine and the reverse order
    // undoes it.
    static const std::vector<std::string> paths = {"",    "A",   "B",    "C",   "AA",  "AB",  "AC",
                                                   "AAA", "AAB", "AAC",  "AAD", "AAAA", "ABA", "ABB",
                                                   "ABC", "ABD", "ACA",  "ACB", "ACC", "ACD"};
    return paths;
}

std::vector<region> subbands(int width, int height) {
    // These regions, indexed 0..59, are the subband numbers used for quantization. The first 19
    // form block one, the next 33 (ending with AD) block two and the last 8 block three.
    std::vector<std::string> paths = {"AAAAA", "AAAAB", "AAAAC", "AAAAD", "AAAB", "AAAC", "AAAD"};
    for (const char* parent : {"AAB", "AAC", "AAD", "ABA", "ABB", "ABC", "ABD", "ACA", "ACB", "ACC", "ACD"})
        for (char q : {'A', 'B', 'C', 'D'}) paths.push_back(std::string(parent) + q);
    paths.push_back("AD");
    for (const char* parent : {"B", "C"})
        for (char q : {'A', 'B', 'C', 'D'}) paths.push_back(std::string(parent) + q);
    std::vector<region> out;
    for (const auto& p : paths) out.push_back(region_at(p, width, height));
    return out;
}

void analyse_image(std::vector<double>& plane, int width, int height, const wsq_filter_pair& pair) {
    for (const auto& path : node_paths()) {
        region r = region_at(path, width, height);
        // Regions can be empty in tiny images and are skipped.
        if (r.w == 0 || r.h == 0) continue;
        // Rows are transformed before columns; wsq_reference_decode undoes columns first.
        for (int row = 0; row < r.h; ++row) {
            double* p = &plane[static_cast<std::size_t>(r.y + row) * width + r.x];
            std::vector<double> line(p, p + r.w);
            auto out = wsq_analysis_line(line, r.inv_rows != 0, pair);
            std::copy(out.begin(), out.end(), p);
        }
        for (int col = 0; col < r.w; ++col) {
            std::vector<double> line(static_cast<std::size_t>(r.h));
            for (int row = 0; row < r.h; ++row) line[static_cast<std::size_t>(row)] = plane[static_cast<std::size_t>(r.y + row) * width + r.x + col];
            auto out = wsq_analysis_line(line, r.inv_cols != 0, pair);
            for (int row = 0; row < r.h; ++row) plane[static_cast<std::size_t>(r.y + row) * width + r.x + col] = out[static_cast<std::size_t>(row)];
        }
    }
}

// ---- quantization ----

struct scaled {
    int scale;
    unsigned value;
    // The value is value / 10^scale, so {2, 44} is 0.44.
    double real() const { return value / std::pow(10.0, scale); }
};

scaled to_scaled(double v) {
    // Takes the most decimal places that still fit 16 bits. 12.5 needs 125000 at scale 4, which is
    // too big, so scale 3 gives {3, 12500}. Values above 65535 clamp to {0, 65535}.
    for (int s = 4; s >= 0; --s) {
        double x = std::round(v * std::pow(10.0, s));
        if (x <= 65535.0) return {s, static_cast<unsigned>(x)};
    }
    return {0, 65535};
}

// Values within z / 2 of zero become 0, and the rest count bins of width q from the zone's edge.
// With q = 4 and z = 4.8, p = 10 gives floor(7.6 / 4) + 1 = 2, and p = -10 gives -2.
int quantize(double p, double q, double z) {
    if (p > z / 2) return static_cast<int>(std::floor((p - z / 2) / q)) + 1;
    if (p < -z / 2) return static_cast<int>(std::ceil((p + z / 2) / q)) - 1;
    return 0;
}

// ---- Huffman coding ----

struct coded_symbol {
    // `symbol` indexes the Huffman table, and `extra_bits` raw bits of `extra` follow its code.
    int symbol;
    int extra_bits;
    unsigned extra;
};

void add_run(std::vector<coded_symbol>& out, long run) {
    // A run of up to 100 is its own symbol; 101..255 goes as symbol 105 with 8 bits, and longer
    // runs as 106 with 16. Runs over 65535 are split, so 70000 becomes 65535 and 4465, both sent
    // as 106.
    while (run > 0) {
        long chunk = std::min(run, 65535L);
        if (chunk <= 100) out.push_back({static_cast<int>(chunk), 0, 0});
        else if (chunk <= 255) out.push_back({105, 8, static_cast<unsigned>(chunk)});
        else out.push_back({106, 16, static_cast<unsigned>(chunk)});
        run -= chunk;
    }
}

void add_coefficient(std::vector<coded_symbol>& out, int v) {
    // Values -73..74 map straight to symbols 107..254. Others carry the sign in the symbol
    // (101/102 for 8 bits, 103/104 for 16) and the magnitude, clamped to 65535, in extra bits.
    // Zero never arrives here, so symbol 180 is never produced.
    unsigned magnitude = static_cast<unsigned>(std::min(std::abs(v), 65535));
    if (v >= -73 && v <= 74) out.push_back({v + 180, 0, 0});
    else if (magnitude <= 255) out.push_back({v > 0 ? 101 : 102, 8, magnitude});
    else out.push_back({v > 0 ? 103 : 104, 16, magnitude});
}

std::vector<coded_symbol> symbolize(const std::vector<int>& coefficients) {
    std::vector<coded_symbol> out;
    long run = 0;
    for (int v : coefficients) {
        if (v == 0) {
            ++run;
            continue;
        }
        // A nonzero value first flushes the pending zero run; add_run does nothing for a run of 0.
        add_run(out, run);
        run = 0;
        add_coefficient(out, v);
    }
    // Trailing zeros are coded as one final run.
    add_run(out, run);
    return out;
}

// Code lengths of at most 16 bits. A pseudo-symbol lighter than every real one takes the all-ones
// code, so that the one-bits padding a block never complete a code.
std::vector<int> code_lengths(std::vector<long> freq) {
    // Slot n - 1 is the pseudo-symbol. Real weights are doubled and it keeps 1, so it is lighter
    // than any used symbol, while unused ones (weight 0) stay out of the tree.
    const std::size_t n = freq.size() + 1;
    for (;;) {
        std::vector<long> weight(n, 1);
        for (std::size_t i = 0; i + 1 < n; ++i) weight[i] = 2 * freq[i];
        std::vector<int> length(n, 0);
        std::vector<int> parent(2 * n, -1);
        using item = std::pair<long, int>;
        // Min-heap of (weight, node). Equal weights pop by the smaller node number, so the tree is
        // deterministic. Internal nodes are numbered from n up.
        std::priority_queue<item, std::vector<item>, std::greater<item>> q;
        int next = static_cast<int>(n);
        for (std::size_t i = 0; i < n; ++i)
            if (weight[i] > 0) q.push({weight[i], static_cast<int>(i)});
        // With one used real symbol the tree has two leaves, each of length 1.
        if (q.size() == 1) return length;  // only the pseudo-symbol: an empty table
        while (q.size() > 1) {
            auto a = q.top();
            q.pop();
            auto b = q.top();
            q.pop();
            parent[static_cast<std::size_t>(a.second)] = parent[static_cast<std::size_t>(b.second)] = next;
            q.push({a.first + b.first, next++});
        }
        int longest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (weight[i] == 0) continue;
            int d = 0;
            // A leaf's length is the number of parents up to the root.
            for (int p = parent[i]; p != -1; p = parent[static_cast<std::size_t>(p)]) ++d;
            length[i] = d;
            longest = std::max(longest, d);
        }
        if (longest <= 16) return length;
        // The tree is too deep, so the frequencies are halved, rounding up so that used symbols
        // stay used, and the tree is rebuilt flatter.
        for (auto& f : freq)
            if (f > 0) f = (f + 1) / 2;
    }
}

struct huffman_table {
    // counts per length 1..16 and values in code order are what DHT carries. code and size by
    // symbol serve the writer, with size 0 for a symbol that is not coded.
    unsigned char counts[16] = {};
    std::vector<unsigned char> values;
    unsigned code[256] = {};
    int size[256] = {};
};

huffman_table make_table(const std::vector<coded_symbol>& symbols) {
    std::vector<long> freq(256, 0);
    for (const auto& s : symbols) ++freq[static_cast<std::size_t>(s.symbol)];
    std::vector<int> length = code_lengths(freq);
    huffman_table t;
    std::vector<std::pair<int, int>> order;  // (length, symbol); the pseudo-symbol 256 is left out
    for (int s = 0; s < 256; ++s)
        if (length[static_cast<std::size_t>(s)] > 0) order.push_back({length[static_cast<std::size_t>(s)], s});
    // Canonical order is by length, then symbol. Codes count up and shift left by each length
    // step: lengths 1, 2, 3 give 0, 10, 110. This leaves 111 for the pseudo-symbol, which would
    // sort after every real symbol of its length.
    std::sort(order.begin(), order.end());
    unsigned code = 0;
    int size = order.empty() ? 0 : order[0].first;
    for (const auto& [len, s] : order) {
        code <<= (len - size);
        size = len;
        t.code[s] = code++;
        t.size[s] = len;
        ++t.counts[len - 1];
        t.values.push_back(static_cast<unsigned char>(s));
    }
    return t;
}

struct bit_writer {
    // Writes most significant bit first. current holds at most 8 bits, and filled counts them.
    bytes& out;
    unsigned current = 0;
    int filled = 0;
    void put(unsigned value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            current = (current << 1) | ((value >> i) & 1u);
            if (++filled == 8) flush_byte();
        }
    }
    void flush_byte() {
        out.push_back(static_cast<unsigned char>(current));
        // A zero byte after 0xFF keeps coded data from looking like a marker.
        if (current == 0xFF) out.push_back(0x00);
        current = 0;
        filled = 0;
    }
    void pad() {
        while (filled != 0) put(1, 1);
    }
};

bytes dht_segment(const huffman_table& t, int id) {
    bytes s = {0xFF, 0xA6};
    // The length counts itself, the table id byte, 16 counts and the values.
    put16(s, static_cast<unsigned>(2 + 1 + 16 + t.values.size()));
    s.push_back(static_cast<unsigned char>(id));
    s.insert(s.end(), t.counts, t.counts + 16);
    s.insert(s.end(), t.values.begin(), t.values.end());
    return s;
}

}  // namespace

std::vector<unsigned char> wsq_com_segment(const std::string& text) {
    bytes s(text.size() + 4);
    s[0] = 0xFF;
    s[1] = 0xA8;
    // The big-endian length counts its two bytes and the text.
    s[2] = static_cast<unsigned char>((text.size() + 2) >> 8);
    s[3] = static_cast<unsigned char>(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) s[i + 4] = static_cast<unsigned char>(text[i]);
    return s;
}

namespace {

// One line of the synthesis in double, summed term by term over the folded halves.
std::vector<double> reference_join(const std::vector<double>& line, bool inverted, const taps& h0, const taps& h1,
                                   bool even) {
    // Inverts wsq_analysis_line for one line by summing the synthesis terms directly over the
    // extended bands.
    const int n = static_cast<int>(line.size());
    const int nl = (n + 1) / 2, nh = n / 2;
    // Where each band starts in line: low first normally, high first when inverted.
    const int low_at = inverted ? nh : 0, high_at = inverted ? 0 : nl;
    // Values of the extended halves by grid position: odd pairs interleave L on even and H on odd
    // positions; even pairs put both on even positions, H antisymmetric.
    auto low = [&](long j) {
        if (even) {
            // Even filters: q is j + 1 modulo 2n, reflected so that positions map onto 0..n-1.
            // With n = 4, j = 4 gives q = 5 and r = 2, so low-band entry 1. The mirrored half (q >
            // n) gives the high band negated.
            long q = ((j + 1) % (2 * n) + 2 * n) % (2 * n);
            long r = q <= n ? q - 1 : 2 * n - 1 - q;
            return line[static_cast<std::size_t>(low_at + r / 2)];
        }
        if (n == 1) return line[0];
        // Odd filters use whole-sample reflection with period 2n - 2. Low values sit at even r
        // (entry r / 2) and high values at odd r (entry (r - 1) / 2).
        long r = (j % (2 * n - 2) + 2 * n - 2) % (2 * n - 2);
        if (r > n - 1) r = 2 * n - 2 - r;
        return line[static_cast<std::size_t>(low_at + r / 2)];
    };
    auto high = [&](long j) {
        if (even) {
            long q = ((j + 1) % (2 * n) + 2 * n) % (2 * n);
            long r = q <= n ? q - 1 : 2 * n - 1 - q;
            // For odd n the high band has one entry fewer, so that slot reads as 0.
            if (r / 2 >= nh) return 0.0;
            double v = line[static_cast<std::size_t>(high_at + r / 2)];
            return q <= n ? v : -v;
        }
        // A single sample has no high band.
        if (n == 1) return 0.0;
        long r = (j % (2 * n - 2) + 2 * n - 2) % (2 * n - 2);
        if (r > n - 1) r = 2 * n - 2 - r;
        return line[static_cast<std::size_t>(high_at + (r - 1) / 2)];
    };
    // Synthesis filters: the other band's analysis filter, modulated by (-1)^m.
    auto sign = [](long m) { return (m % 2 == 0) ? 1.0 : -1.0; };
    // Even pairs shift the taps by one, and g1 is negated as well.
    auto g0 = [&](long m) { return even ? sign(m) * h1.at(static_cast<int>(m - 1)) : sign(m) * h1.at(static_cast<int>(m)); };
    auto g1 = [&](long m) { return even ? -sign(m) * h0.at(static_cast<int>(m - 1)) : sign(m) * h0.at(static_cast<int>(m)); };
    // Half-width of the window of j around m; taps beyond each filter read as 0 through at().
    const int reach = static_cast<int>(std::max(h0.value.size(), h1.value.size())) / 2 + 2;
    std::vector<double> y(static_cast<std::size_t>(n));
    for (long m = 0; m < n; ++m) {
        double sum = 0;
        for (long j = m - reach; j <= m + reach; ++j) {
            // Odd filters take one band per position, while even filters put both bands on even
            // positions and nothing on odd ones.
            bool even_position = ((j % 2) + 2) % 2 == 0;
            if (even) {
                if (even_position) sum += g0(m - j) * low(j) + g1(m - j) * high(j);
            } else {
                sum += even_position ? g0(m - j) * low(j) : g1(m - j) * high(j);
            }
        }
        y[static_cast<std::size_t>(m)] = sum;
    }
    return y;
}

}  // namespace

wsq_filter_pair wsq_filters_9_7() {
    // The halves hold taps 0..4 of the 9-tap low-pass filter and 0..3 of the 7-tap high-pass
    // filter, as unfold expects for odd lengths.
    return {9, 7, {0.852698679, 0.377402856, -0.110624404, -0.023849465, 0.037828456},
            {0.788485616, -0.418092273, -0.040689418, 0.064538883}};
}

wsq_filter_pair wsq_filters_5_3() {
    const double r2 = std::sqrt(2.0);
    return {5, 3, {0.75 * r2, 0.25 * r2, -0.125 * r2}, {1.0 / r2, -0.5 / r2}};
}

wsq_filter_pair wsq_filters_2_2() {
    const double r2 = std::sqrt(2.0);
    // The high-pass sign makes the synthesis low-pass filter sum to +sqrt(2), as in every normalised pair.
    return {2, 2, {1.0 / r2}, {-1.0 / r2}};
}

wsq_filter_pair wsq_filters_2_6() {
    const double r2 = std::sqrt(2.0);
    // Even lengths keep length / 2 taps per half: one for the 2-tap low-pass filter and three for
    // the 6-tap high-pass filter.
    return {2, 6, {1.0 / r2}, {-1.0 / r2, -0.125 / r2, -0.125 / r2}};
}

wsq_filter_pair wsq_transmitted(const wsq_filter_pair& pair) {
    wsq_filter_pair t = pair;
    for (auto* half : {&t.h0_half, &t.h1_half})
        for (auto& v : *half) v = std::round(v * 1e9) / 1e9;
    return t;
}

std::vector<double> wsq_analysis_line(const std::vector<double>& x, bool inverted, const wsq_filter_pair& pair) {
    const int n = static_cast<int>(x.size());
    // Parity comes from the low-pass length alone.
    const bool even = pair.l0 % 2 == 0;
    const taps h0 = unfold(pair.h0_half, pair.l0, false);
    const taps h1 = unfold(pair.h1_half, pair.l1, true);
    const int nl = (n + 1) / 2, nh = n / 2;
    std::vector<double> low(static_cast<std::size_t>(nl)), high(static_cast<std::size_t>(nh));
    for (int i = 0; i < nl; ++i) {
        double s = 0;
        // low[i] is the convolution at sample 2i, summing h0(k) x(2i - k) over the taps, with the
        // line extended at both ends.
        for (int k = h0.first; k < h0.first + pair.l0; ++k) s += h0.at(k) * extended(x, 2L * i - k, even);
        low[static_cast<std::size_t>(i)] = s;
    }
    // High-pass samples sit on odd positions for odd filters and share the low-pass phase for even ones.
    const int phase = even ? 0 : 1;
    for (int i = 0; i < nh; ++i) {
        double s = 0;
        // Example: n = 5 gives 3 low and 2 high outputs. With an odd pair, high[i] is centred on
        // sample 2i + 1.
        for (int k = h1.first; k < h1.first + pair.l1; ++k) s += h1.at(k) * extended(x, 2L * i + phase - k, even);
        high[static_cast<std::size_t>(i)] = s;
    }
    std::vector<double> out;
    const auto& first = inverted ? high : low;
    const auto& second = inverted ? low : high;
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

std::vector<unsigned char> wsq_dtt_segment(const wsq_filter_pair& pair) {
    const std::size_t k0 = pair.h0_half.size(), k1 = pair.h1_half.size();
    bytes s = {0xFF, 0xA4};
    // The length counts itself, the two tap counts and 6 bytes per transmitted tap.
    put16(s, static_cast<unsigned>(4 + 6 * (k0 + k1)));
    s.push_back(static_cast<unsigned char>(pair.l0));
    s.push_back(static_cast<unsigned char>(pair.l1));
    for (const auto* half : {&pair.h0_half, &pair.h1_half}) {
        for (double v : *half) {
            // Each tap is a sign byte (1 for negative), a scale byte of 9 and |v| x 10^9 in 32
            // bits: 0.852698679 is written as 852698679.
            s.push_back(v < 0 ? 1 : 0);
            s.push_back(9);
            put32(s, static_cast<std::uint32_t>(std::llround(std::fabs(v) * 1e9)));
        }
    }
    return s;
}

std::string wsq_default_nistcom(int width, int height) {
    return "NIST_COM 9\nPIX_WIDTH " + std::to_string(width) + "\nPIX_HEIGHT " + std::to_string(height) +
           "\nPIX_DEPTH 8\nPPI 500\nLOSSY 1\nCOLORSPACE GRAY\nCOMPRESSION WSQ\nWSQ_BITRATE 0.750000";
}

std::vector<unsigned char> wsq_reference_decode(std::vector<double> plane, int width, int height,
                                                const wsq_filter_pair& pair, double scale, double shift) {
    const bool even = pair.l0 % 2 == 0;
    const taps h0 = unfold(pair.h0_half, pair.l0, false);
    const taps h1 = unfold(pair.h1_half, pair.l1, true);
    const auto& paths = node_paths();
    // Nodes go in reverse order, children first, and each is undone columns then rows, the reverse
    // of analyse_image.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        region r = region_at(*it, width, height);
        if (r.w == 0 || r.h == 0) continue;
        for (int col = 0; col < r.w; ++col) {
            std::vector<double> line(static_cast<std::size_t>(r.h));
            for (int row = 0; row < r.h; ++row) line[static_cast<std::size_t>(row)] = plane[static_cast<std::size_t>(r.y + row) * width + r.x + col];
            auto out = reference_join(line, r.inv_cols != 0, h0, h1, even);
            for (int row = 0; row < r.h; ++row) plane[static_cast<std::size_t>(r.y + row) * width + r.x + col] = out[static_cast<std::size_t>(row)];
        }
        for (int row = 0; row < r.h; ++row) {
            double* p = &plane[static_cast<std::size_t>(r.y + row) * width + r.x];
            auto out = reference_join(std::vector<double>(p, p + r.w), r.inv_rows != 0, h0, h1, even);
            std::copy(out.begin(), out.end(), p);
        }
    }
    std::vector<unsigned char> pixels(plane.size());
    for (std::size_t i = 0; i < plane.size(); ++i)
        pixels[i] = static_cast<unsigned char>(std::clamp(std::floor(plane[i] * scale + shift + 0.5), 0.0, 255.0));
    return pixels;
}

std::vector<unsigned char> wsq_encode(const std::vector<unsigned char>& pixels, int width, int height,
                                      const wsq_encode_options& o, std::vector<unsigned char>* reference) {
    // Rounded taps are used from here on, so analysis, DTT and reference agree.
    const wsq_filter_pair pair = wsq_transmitted(o.filters);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    double mean = 0;
    for (unsigned char p : pixels) mean += p;
    // The mean rounded to an integer, or 0 for an empty image; it is written as M in the frame
    // header.
    const unsigned shift = static_cast<unsigned>(std::lround(count ? mean / static_cast<double>(count) : 0));
    std::vector<double> plane(count);
    for (std::size_t i = 0; i < count; ++i) plane[i] = static_cast<double>(pixels[i]) - shift;  // R = 1
    analyse_image(plane, width, height, pair);

    // Bin widths by level: the coarsest subbands finest.
    const scaled centre{2, 44};
    std::vector<scaled> step(64), zero(64);
    for (int k = 0; k < 64; ++k) {
        // Block one gets half of o.step, block two o.step and block three twice it; the zero bin
        // is 1.2 times the step. With o.step 10, subband 0 gets 5 as {4, 50000} and a zero bin of
        // 6 as {4, 60000}.
        double q = k < 19 ? o.step * 0.5 : (k < 52 ? o.step : o.step * 2);
        // Subbands 60..63 and those listed in zero_subbands get step 0, which marks them as not
        // coded.
        bool skipped = k >= 60 || std::find(o.zero_subbands.begin(), o.zero_subbands.end(), k) != o.zero_subbands.end();
        step[static_cast<std::size_t>(k)] = skipped ? scaled{0, 0} : to_scaled(q);
        zero[static_cast<std::size_t>(k)] = skipped ? scaled{0, 0} : to_scaled(q * 1.2);
    }

    const auto rects = subbands(width, height);
    const int block_end[3] = {19, 52, 60};
    std::vector<int> block_coefficients[3];
    std::vector<double> dequantized(count, 0.0);
    const double c = centre.real();
    for (int k = 0, b = 0; k < 60; ++k) {
        while (k >= block_end[b]) ++b;
        double q = step[static_cast<std::size_t>(k)].real();
        // Skipped subbands add no coefficients and dequantize to 0.
        if (q == 0.0) continue;
        double z = zero[static_cast<std::size_t>(k)].real();
        const region& r = rects[static_cast<std::size_t>(k)];
        for (int row = 0; row < r.h; ++row) {
            for (int col = 0; col < r.w; ++col) {
                std::size_t at = static_cast<std::size_t>(r.y + row) * width + r.x + col;
                int v = quantize(plane[at], q, z);
                block_coefficients[b].push_back(v);
                // Dequantizes with the scaled step and zero bin written to the DQT, and the centre
                // c. q = 4, z = 4.8 and v = 2 give (2 - 0.44) x 4 + 2.4 = 8.64.
                dequantized[at] = v > 0 ? (v - c) * q + z / 2 : (v < 0 ? (v + c) * q - z / 2 : 0.0);
            }
        }
    }
    // The reference is built before any coefficients are dropped.
    if (reference != nullptr) *reference = wsq_reference_decode(dequantized, width, height, pair, 1.0, shift);
    // Drops coefficients from the end of block three first, then block two, then block one.
    for (int drop = o.drop_coefficients, b = 2; drop > 0 && b >= 0; --b) {
        while (drop > 0 && !block_coefficients[b].empty()) {
            block_coefficients[b].pop_back();
            --drop;
        }
    }

    std::vector<coded_symbol> symbols[3];
    std::vector<coded_symbol> all;
    for (int b = 0; b < 3; ++b) {
        symbols[b] = symbolize(block_coefficients[b]);
        all.insert(all.end(), symbols[b].begin(), symbols[b].end());
    }
    // Extra symbols join block three and the table's counts, with no extra bits.
    for (int s : o.extra_symbols) {
        symbols[2].push_back({s, 0, 0});
        all.push_back({s, 0, 0});
    }
    // One table built from every block's symbols serves all three blocks.
    const huffman_table table = make_table(all);

    bytes out = {0xFF, 0xA0};
    if (o.with_dtt) {
        bytes dtt = wsq_dtt_segment(pair);
        out.insert(out.end(), dtt.begin(), dtt.end());
    }
    if (o.with_dqt) {
        bytes dqt = {0xFF, 0xA5};
        put16(dqt, 2 + 3 + 64 * 6);
        dqt.push_back(static_cast<unsigned char>(centre.scale));
        put16(dqt, centre.value);
        for (int k = 0; k < 64; ++k) {
            dqt.push_back(static_cast<unsigned char>(step[static_cast<std::size_t>(k)].scale));
            put16(dqt, step[static_cast<std::size_t>(k)].value);
            dqt.push_back(static_cast<unsigned char>(zero[static_cast<std::size_t>(k)].scale));
            put16(dqt, zero[static_cast<std::size_t>(k)].value);
        }
        out.insert(out.end(), dqt.begin(), dqt.end());
    }
    bytes dht = dht_segment(table, o.table_id);
    out.insert(out.end(), dht.begin(), dht.end());
    out.insert(out.end(), o.before_sof.begin(), o.before_sof.end());

    out.insert(out.end(), {0xFF, 0xA2});
    // 17 = 2 length bytes + 1 + 1 + 2 + 2 + 1 + 2 + 1 + 2 + 1 + 2 for the fields that follow.
    put16(out, 17);
    out.push_back(0);
    out.push_back(255);
    put16(out, static_cast<unsigned>(height));
    put16(out, static_cast<unsigned>(width));
    out.push_back(0);  // M = shift
    put16(out, shift);
    out.push_back(0);  // R = 1
    put16(out, 1);
    out.push_back(2);
    put16(out, 0);
    if (o.nistcom && !o.nistcom_after_first_block) {
        bytes com = wsq_com_segment(*o.nistcom);
        out.insert(out.end(), com.begin(), com.end());
    }

    // Blocks may name a different table from the one the DHT segment defines.
    const int block_table = o.block_table_id >= 0 ? o.block_table_id : o.table_id;
    for (int b = 0; b < 3; ++b) {
        if (b == 1) out.insert(out.end(), o.before_block2.begin(), o.before_block2.end());
        out.insert(out.end(), {0xFF, 0xA3});
        put16(out, 3);
        out.push_back(static_cast<unsigned char>(block_table));
        bit_writer w{out};
        for (const auto& s : symbols[b]) {
            w.put(table.code[s.symbol], table.size[s.symbol]);
            if (s.extra_bits > 0) w.put(s.extra, s.extra_bits);
        }
        // Each block is padded on its own, so the next header starts on a byte boundary.
        w.pad();
        if (b == 0 && o.nistcom && o.nistcom_after_first_block) {
            bytes com = wsq_com_segment(*o.nistcom);
            out.insert(out.end(), com.begin(), com.end());
        }
    }
    // Raw bytes spliced in just before EOI.
    out.insert(out.end(), o.after_block3.begin(), o.after_block3.end());
    out.insert(out.end(), {0xFF, 0xA1});
    return out;
}

std::vector<unsigned char> synthetic_fingerprint(int width, int height, unsigned seed) {
    // The generator's sequence is fixed by the seed.
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 12.0);
    std::vector<unsigned char> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const double cx = width * 0.5, cy = height * 0.45;
    const double rx = width * 0.38, ry = height * 0.45;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double dx = x - cx, dy = y - cy;
            // x distances are weighted by 1.3, and a two-lobe angular term wobbles the radius.
            // Ridges come from a sine with a period of 9 in r.
            double r = std::sqrt(dx * dx * 1.3 + dy * dy) + 6.0 * std::sin(std::atan2(dy, dx) * 2.0);
            double ridge = std::sin(r * 2.0 * M_PI / 9.0);
            double e = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
            // 1 inside the ellipse, falling linearly to 0 as e grows from 1 to 1.25, so the area
            // outside stays near 225.
            double inside = e < 1.0 ? 1.0 : std::max(0.0, 1.0 - (e - 1.0) * 4.0);
            // Inside, values run from 40 to 220 around 130 before noise is added.
            double v = 225.0 - inside * (95.0 + 90.0 * ridge) + noise(rng);
            out[static_cast<std::size_t>(y) * width + x] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
        }
    }
    return out;
}

}  // namespace lathmere::test
