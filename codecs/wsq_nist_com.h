// The "NIST_COM" comment of a WSQ stream: finding it, parsing its name/value lines, and the resolution.
#pragma once

#include <cstddef>

namespace lathmere {

// Longest name or value accepted in the comment; a longer one makes the comment corrupt (-2).
constexpr std::size_t nistcom_max_text = 511;

// Ordered name/value list. Values may be absent (null).
struct nistcom {
    int capacity = 0;
    int count = 0;
    char** names = nullptr;
    char** values = nullptr;
};

// Releases the list's strings and arrays and empties it.
void free_nistcom(nistcom* list);

// Parses the comment text: a name up to the first blank or tab, then a value up to the line feed.
// A repeated name replaces the earlier value. -2 for an empty or too long name or value, -3/-4 when
// memory runs out. On failure the list is left empty.
int parse_nistcom(nistcom* list, const char* text);

// The leading integer of the "PPI" entry, or -1 when there is no such entry or it has no value.
int nistcom_ppi(const nistcom& list);

// Looks for a "NIST_COM" comment between SOI and the first SOB of the whole stream and hands out
// its resolution, or -1 when there is none. Fails with the reader codes for a broken marker or
// segment on the way and with the codes of parse_nistcom.
int find_nistcom_ppi(int* ppi, const unsigned char* data, std::size_t size);

}  // namespace lathmere
