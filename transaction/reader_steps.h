// The reader's internal steps; each returns the separator that ended what it read, 0, or a negative code.
#pragma once

#include "transaction/byte_source.h"
#include "transaction/model.h"
#include "transaction/owned.h"

namespace lathmere {

int read_transaction(byte_source* src, transaction* t);
int read_type1_record(byte_source* src, record** out, int* version);
int read_record(byte_source* src, int type, record** out);

// Tagged records.
// A new record of the type with its LEN field read (not yet appended): the LEN's separator or a code.
int start_tagged_record(byte_source* src, int type, owned<record>& r, owned<field>& len);
int read_tagged_record(byte_source* src, int type, record** out);
int read_remaining_fields(byte_source* src, record* r);
int read_field(byte_source* src, int remaining, field** out);
int read_tag(byte_source* src, char** tag, int* type, int* field_number);
int read_text_field(byte_source* src, char* tag, int type, int field_number, field** out);
int read_image_field(byte_source* src, char* tag, int type, int field_number, int remaining, field** out);
int read_subfield(byte_source* src, subfield** out);
int read_item(byte_source* src, item** out);
int read_len_field(byte_source* src, int expected_number, field** out, int* value);

// Binary records.
int read_binary_record_a(byte_source* src, int type, record** out);
int read_binary_record_b(byte_source* src, int type, record** out);
int read_type8_record(byte_source* src, record** out);
int probe_type7_layout(byte_source* src, bool* layout_b);
int read_binary_field(byte_source* src, int width, int type, int field_number, field** out);

// Bytes left in the source, or -1 when it cannot be told.
long long src_bytes_left(byte_source* src);

}  // namespace lathmere
