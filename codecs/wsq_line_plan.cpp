#include "codecs/wsq_line_plan.h"

namespace lathmere {

namespace {

int floor_div2(int a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }
int ceil_div2(int a) { return -floor_div2(-a); }

// First tap index of a filter of this length: taps run from -(L-1)/2 for odd L, -(L/2)+1 for even L.
int first_tap(int size) { return size % 2 != 0 ? -(size - 1) / 2 : -(size / 2) + 1; }

// For output m = 2k + p the low-pass term of sample i is g0(m - 2i) and the high-pass term
// g1(m - 2i - delta), delta 1 for odd filter lengths (high-pass samples on odd positions) and 0
// for even ones. Offsets d = i - k ascend, so each sum runs in increasing sample order.
void build_terms(term_list* list, const float* taps, int size, int p, int delta) {
    list->count = 0;
    if (size == 0) return;
    int lo = first_tap(size);
    int hi = lo + size - 1;
    for (int d = ceil_div2(p - delta - hi); d <= floor_div2(p - delta - lo); ++d) {
        list->offset[list->count] = d;
        list->coef[list->count] = taps[p - 2 * d - delta - lo];
        ++list->count;
    }
}

void term_range(const term_list* lists, const int* outputs, int* first, int* last) {
    *first = 0;
    *last = -1;
    bool any = false;
    for (int p = 0; p < 2; ++p) {
        if (lists[p].count == 0 || outputs[p] == 0) continue;
        int f = lists[p].offset[0];
        int l = outputs[p] - 1 + lists[p].offset[lists[p].count - 1];
        *first = any && *first < f ? *first : f;
        *last = any && *last > l ? *last : l;
        any = true;
    }
}

// Where the subband samples of any index come from under symmetric extension, folded on the
// full-rate grid so that short lines mirror repeatedly.
void fold_odd(int j, int n, int* position) {
    if (n == 1) {
        *position = 0;
        return;
    }
    int period = 2 * n - 2;
    int r = j % period;
    if (r < 0) r += period;
    if (r > n - 1) r = period - r;
    *position = r;
}

void build_extension(const line_plan& plan, bool even_pair, bool inverted, const extension_map& w) {
    int n = plan.n;
    int low_start = inverted ? plan.high_count : 0;
    int high_start = inverted ? 0 : plan.low_count;
    for (int e = plan.low_first; e <= plan.low_last; ++e) {
        if (e >= 0 && e < plan.low_count) {
            w.low_pos[e - plan.low_first] = low_start + e;  // inside the half: no folding
            continue;
        }
        int r = 0;
        if (even_pair) {
            int q = (2 * e + 1) % (2 * n);
            if (q < 0) q += 2 * n;
            r = q <= n ? q - 1 : 2 * n - 1 - q;
        } else {
            fold_odd(2 * e, n, &r);
        }
        w.low_pos[e - plan.low_first] = low_start + r / 2;
    }
    for (int e = plan.high_first; e <= plan.high_last; ++e) {
        if (e >= 0 && e < plan.high_count) {
            w.high_pos[e - plan.high_first] = high_start + e;
            w.high_sign[e - plan.high_first] = 1;
            continue;
        }
        int idx = 0;
        int sign = 1;
        if (even_pair) {
            int q = (2 * e + 1) % (2 * n);
            if (q < 0) q += 2 * n;
            int r = q <= n ? q - 1 : 2 * n - 1 - q;
            sign = q <= n ? 1 : -1;
            idx = r / 2;
            if (idx >= plan.high_count) sign = 0;  // the antisymmetry centre of an odd-length line
        } else if (n == 1) {
            sign = 0;
        } else {
            int r = 0;
            fold_odd(2 * e + 1, n, &r);
            idx = (r - 1) / 2;
        }
        w.high_pos[e - plan.high_first] = sign == 0 ? high_start : high_start + idx;
        w.high_sign[e - plan.high_first] = static_cast<signed char>(sign);
    }
}

}  // namespace

void make_line_plan(line_plan& plan, int n, bool inverted, const transform_table& f, const extension_map& w) {
    bool even_pair = f.lo_size % 2 == 0;
    int delta = even_pair ? 0 : 1;
    plan.n = n;
    plan.low_count = (n + 1) / 2;
    plan.high_count = n / 2;
    for (int p = 0; p < 2; ++p) {
        build_terms(&plan.low[p], f.lo_filter, f.lo_size, p, 0);
        build_terms(&plan.high[p], f.hi_filter, f.hi_size, p, delta);
    }
    const int outputs[2] = {plan.low_count, plan.high_count};
    term_range(plan.low, outputs, &plan.low_first, &plan.low_last);
    term_range(plan.high, outputs, &plan.high_first, &plan.high_last);
    build_extension(plan, even_pair, inverted, w);
}

}  // namespace lathmere
