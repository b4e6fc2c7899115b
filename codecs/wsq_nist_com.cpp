/*
 * Finds the "NIST_COM" comment of a WSQ stream and reads its PPI value. find_nistcom_ppi walks the
 * markers from SOI to the first SOB and skips every other segment. The first comment whose text
 * starts with "NIST_COM" is parsed into a list of separately allocated name and value strings.
 * store_pair either replaces the value of an existing name or appends a new pair, growing both
 * arrays together. The PPI value is read from that list, and the list is freed before the call
 * returns.
 */
#include "codecs/wsq_nist_com.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "codecs/byte_cursor.h"
#include "codecs/malloc_ptr.h"
#include "codecs/markers.h"
#include "codecs/wsq.h"

namespace lathmere {

namespace {

constexpr int nistcom_initial_capacity = 100;

char* copy_text(const char* start, std::size_t length) {
    auto* s = static_cast<char*>(std::malloc(length + 1));
    if (s == nullptr) return nullptr;
    std::memcpy(s, start, length);
    s[length] = '\0';
    return s;
}

int grow(nistcom* list) {
    // The step is a tenth of the capacity but at least 10, so 100 grows to 110, then 121.
    int step = list->capacity / 10 > 10 ? list->capacity / 10 : 10;
    int capacity = list->capacity + step;
    auto* names = static_cast<char**>(std::realloc(list->names, sizeof(char*) * static_cast<std::size_t>(capacity)));
    if (names == nullptr) return wsq_err_too_many_values;
    list->names = names;
    auto* values = static_cast<char**>(std::realloc(list->values, sizeof(char*) * static_cast<std::size_t>(capacity)));
    // capacity is raised only after both reallocations succeed, so count never exceeds the size of
    // either array.
    if (values == nullptr) return wsq_err_too_many_values;
    list->values = values;
    list->capacity = capacity;
    return 0;
}

// Stores one pair; the list takes the value, and the name when it is new.
int store_pair(nistcom* list, const char* name, std::size_t name_length, char* value) {
    for (int i = 0; i < list->count; ++i) {
        // The name is compared by length and bytes because it points into the comment text and is
        // not terminated.
        if (std::strlen(list->names[i]) == name_length && std::memcmp(list->names[i], name, name_length) == 0) {
            std::free(list->values[i]);
            list->values[i] = value;
            return 0;
        }
    }
    // The value is held here until it is stored, so the failure returns below do not leak it.
    malloc_ptr<char> owned_value(value);
    if (list->count == list->capacity)
        if (int rc = grow(list); rc != 0) return rc;
    char* owned_name = copy_text(name, name_length);
    if (owned_name == nullptr) return wsq_err_table_alloc;
    list->names[list->count] = owned_name;
    list->values[list->count] = owned_value.release();
    ++list->count;
    return 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

int parse_pairs(nistcom* list, const char* text) {
    const char* p = text;
    // Each pass reads one pair: "PPI 500\nDEPTH 8" gives ("PPI","500") and then ("DEPTH","8").
    while (*p != '\0') {
        const char* name = p;
        while (*p != '\0' && !is_blank(*p)) ++p;
        std::size_t name_length = static_cast<std::size_t>(p - name);
        while (is_blank(*p)) ++p;
        const char* value = p;
        while (*p != '\0' && *p != '\n') ++p;
        std::size_t value_length = static_cast<std::size_t>(p - value);
        while (is_blank(*p) || *p == '\n') ++p;

        // Only a leading blank on the first line can make the name empty; an empty value is
        // allowed and stored as null.
        if (name_length == 0 || name_length > nistcom_max_text || value_length > nistcom_max_text)
            return wsq_err_segment;
        char* value_copy = nullptr;
        if (value_length > 0) {
            value_copy = copy_text(value, value_length);
            if (value_copy == nullptr) return wsq_err_table_alloc;
        }
        if (int rc = store_pair(list, name, name_length, value_copy); rc != 0) return rc;
    }
    return 0;
}

}  // namespace

void free_nistcom(nistcom* list) {
    for (int i = 0; i < list->count; ++i) {
        std::free(list->names[i]);
        std::free(list->values[i]);
    }
    std::free(list->names);
    std::free(list->values);
    *list = nistcom{};
}

int parse_nistcom(nistcom* list, const char* text) {
    *list = nistcom{};
    list->names = static_cast<char**>(std::calloc(nistcom_initial_capacity, sizeof(char*)));
    list->values = static_cast<char**>(std::calloc(nistcom_initial_capacity, sizeof(char*)));
    if (list->names == nullptr || list->values == nullptr) {
        free_nistcom(list);
        return wsq_err_table_alloc;
    }
    list->capacity = nistcom_initial_capacity;
    int rc = parse_pairs(list, text);
    // On failure every string already stored is freed and the list is left empty.
    if (rc != 0) free_nistcom(list);
    return rc;
}

int nistcom_ppi(const nistcom& list) {
    for (int i = 0; i < list.count; ++i) {
        if (std::strcmp(list.names[i], "PPI") != 0) continue;
        if (list.values[i] == nullptr) return -1;
        // atoi's reading, without its undefined behaviour on overflow.
        long v = std::strtol(list.values[i], nullptr, 10);
        if (v > INT_MAX) return INT_MAX;
        if (v < INT_MIN) return INT_MIN;
        return static_cast<int>(v);
    }
    // No "PPI" entry: the image is still intact, so it decodes with an unknown resolution.
    return -1;
}

int find_nistcom_ppi(int* ppi, const unsigned char* data, std::size_t size) {
    byte_cursor cur{data, data + size};
    std::uint16_t marker = 0;
    if (int rc = getc_marker_wsq(&marker, wsq_kind_soi, cur); rc != 0) return rc;
    if (int rc = getc_marker_wsq(&marker, wsq_kind_any, cur); rc != 0) return rc;
    while (marker != wsq_sob) {
        // The two length bytes come first, so the comment text starts 2 bytes past the cursor.
        if (marker == wsq_com && bytes_left(cur) >= 10 && std::memcmp(cur.next + 2, "NIST_COM", 8) == 0) {
            char* text = nullptr;
            if (int rc = getc_comment(&text, cur); rc != 0) return rc;
            malloc_ptr<char> owned_text(text);
            nistcom list;
            // A malformed comment fails the whole decode, not just the resolution.
            if (int rc = parse_nistcom(&list, text); rc != 0) return rc;
            *ppi = nistcom_ppi(list);
            free_nistcom(&list);
            return 0;
        }
        if (int rc = skip_segment(cur); rc != 0) return rc;
        if (int rc = getc_marker_wsq(&marker, wsq_kind_any, cur); rc != 0) return rc;
    }
    *ppi = -1;
    return 0;
}

}  // namespace lathmere
