// Table segments of a lossless JPEG stream: one Huffman table per DHT segment, comments dropped.
#include <cstdio>
#include <cstdlib>

#include "codecs/jpegl_context.h"
#include "codecs/markers.h"

namespace lathmere {

namespace {

// A slot index is the identifier minus first_table_id, so identifiers 16..19 select slots 0..3.
constexpr int first_table_id = 16;
constexpr int last_table_id = 19;

// Identifier 16..19, or 0..3 taken as 16..19 with a warning; -4 for anything else.
int table_identifier(unsigned* id) {
    if (*id >= unsigned{first_table_id} && *id <= unsigned{last_table_id}) return jpegl_ok;
    // An identifier below jpegl_huffman_slots is shifted up into 16..19. For example, 2 becomes
    // 18, which selects slot 2.
    if (*id < unsigned{jpegl_huffman_slots}) {
        std::fprintf(stderr, "WARNING : getc_huffman_table_jpegl : huffman table index %u not in range %d - %d\n",
                     *id, first_table_id, last_table_id);
        std::fprintf(stderr, "Attempting to decode with given table index. Assuming index values 0-3 are being used.\n");
        *id += first_table_id;
        return jpegl_ok;
    }
    std::fprintf(stderr, "ERROR : getc_huffman_table_jpegl : huffman table index %u not in range %d - %d\n", *id,
                 first_table_id, last_table_id);
    return jpegl_err_identifier;
}

// Categories above 9 have no differences in the decoder's table.
int check_categories(unsigned id, const unsigned char* counts, const unsigned char* values) {
    // The counts give how many values the table has, and only that many entries of values are
    // checked.
    int total = 0;
    for (int i = 0; i < huffman_max_length; ++i) total += counts[i];
    for (int i = 0; i < total; ++i) {
        if (values[i] > jpegl_max_category) {
            std::fprintf(stderr, "ERROR : getc_huffman_table_jpegl : huffman table %u has category %u above %d\n", id,
                         values[i], jpegl_max_category);
            return jpegl_err_category;
        }
    }
    return jpegl_ok;
}

}  // namespace

// Reads one DHT segment, checks it, and stores it in the slot its identifier selects. Each slot
// can be filled once per stream.
int getc_huffman_table_jpegl(huffman_table_jpegl* slots, byte_cursor& cur) {
    unsigned char raw_id = 0;
    unsigned char* counts = nullptr;
    unsigned char* values = nullptr;
    int bytes_left = 0;
    if (int rc = getc_huffman_table(&raw_id, &counts, &values, jpegl_max_huffman_values, cur, true, &bytes_left); rc != 0)
        return rc;
    huffman_table_jpegl table;
    // Ownership of counts and values passes to table at once, so every early return below frees
    // them.
    table.counts.reset(counts);
    table.values.reset(values);

    // A segment that holds more than one table is refused rather than having its remaining bytes
    // read.
    if (bytes_left > 0) {
        std::fprintf(stderr, "ERROR : getc_huffman_table_jpegl : extra bytes after huffman table ID = %u\n", raw_id);
        return jpegl_err_app0;
    }
    unsigned id = raw_id;
    if (int rc = table_identifier(&id); rc != 0) return rc;
    huffman_table_jpegl& slot = slots[id - unsigned{first_table_id}];
    // A second definition fails, so the first table given to a slot stays in use for every later
    // scan.
    if (slot.defined) {
        std::fprintf(stderr, "ERROR : jpegl_decode_mem : huffman table %u illegally redefined\n", id);
        return jpegl_err_not_jfif;
    }
    if (int rc = check_categories(id, counts, values); rc != 0) return rc;
    if (build_huffman_decoder(&table.decoder, counts, values) != 0) return jpegl_err_stream;
    table.identifier = static_cast<std::uint8_t>(id);
    table.defined = true;
    // The table is moved in only after every check passes, so any failure leaves the slot
    // undefined and update_IMG_DAT_decode refuses scans that need it.
    slot = std::move(table);
    return jpegl_ok;
}

// Only DHT and COM are accepted. The comment text is read only to move the cursor past it and is
// then freed, and any other marker returns an error.
int getc_table_segment_jpegl(std::uint16_t marker, huffman_table_jpegl* slots, byte_cursor& cur) {
    if (marker == jpegl_dht) return getc_huffman_table_jpegl(slots, cur);
    if (marker == jpegl_com) {
        char* text = nullptr;
        int rc = getc_comment(&text, cur);
        std::free(text);
        return rc;
    }
    return jpegl_err_stream;
}

}  // namespace lathmere
