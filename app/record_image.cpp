/*
 * Produces the picture the image pane shows for a record. The facade decodes the record into a
 * dib, which is converted to a QImage. Then every Type-9 record with the same position code in
 * field 2 gets its overlay drawn over the running result. It also supplies the record_reader that
 * routes overlay reads through the facade.
 */
#include "app/record_image.h"

#include "app/dib_image.h"
#include "app/tab_labels.h"

#include "NIST.h"
#include "platform/dib.h"

#include <memory>

namespace lathmere::app {

namespace {

constexpr int overlay_type = 9;
constexpr int designation_field = 2;
// An overlay is drawn into a 32-bit picture.
constexpr int overlay_bit_count = 32;

struct dib_deleter {
    void operator()(dib* bitmap) const { delete_dib(bitmap); }
};

shown_bitmap decoded_record(NIST& nist, int recordType, int recordIndex) {
    HBITMAP raw = nullptr;
    nist.GetHBITMAP(recordType, recordIndex, &raw);
    // The unique_ptr frees the bitmap when the function returns, and it runs no deleter when
    // GetHBITMAP left it null.
    const std::unique_ptr<dib, dib_deleter> bitmap(raw);
    shown_bitmap shown;
    shown.image = dib_to_image(bitmap.get());
    // bit_count stays 0 whenever the converted image is null.
    if (!shown.image.isNull()) shown.bit_count = bitmap->header.bit_count;
    return shown;
}

}  // namespace

overlay::record_reader type9_record_reader(NIST& nist, int type9Index) {
    // Both lambdas hold nist by reference, so the reader must not outlive the facade. A non-zero
    // status gives null.
    return {[&nist, type9Index](int field, int subfield, int item) -> const char* {
                char* value = nullptr;
                return nist.GetIndexedItemValue(overlay_type, field, type9Index, &value, subfield, item) == 0 ? value : nullptr;
            },
            [&nist, type9Index](int field) { return nist.GetIndexedItemCount(overlay_type, field, type9Index); }};
}

int image_designation(NIST& nist, int recordType, int recordIndex) {
    char* value = nullptr;
    if (nist.GetIndexedFieldValue(recordType, designation_field, recordIndex, &value) != 0) return 0;
    return position_code(value);
}

shown_bitmap RecordImageWithOverlays(NIST& nist, int recordType, int recordIndex, const overlay_colours& colours) {
    shown_bitmap shown = decoded_record(nist, recordType, recordIndex);
    if (shown.image.isNull()) return {};
    const int idc = image_designation(nist, recordType, recordIndex);
    const int overlays = nist.GetRecordCount(overlay_type);
    // Matches are drawn in record order, each over the image the previous one produced.
    for (int j = 0; j < overlays; ++j) {
        char* value = nullptr;
        // A Type-9 record whose field 2 cannot be read is skipped.
        if (nist.GetIndexedFieldValue(overlay_type, designation_field, j, &value) != 0 || position_code(value) != idc)
            continue;
        const overlay::shapes shapes = overlay::overlay_shapes(overlay::read_type9_overlay(type9_record_reader(nist, j)));
        QImage drawn = DrawType9Overlay(shown.image, shapes, colours);
        // If drawing fails, the loop stops and keeps the overlays drawn so far.
        if (drawn.isNull()) break;
        shown = {std::move(drawn), overlay_bit_count};
    }
    return shown;
}

}  // namespace lathmere::app
