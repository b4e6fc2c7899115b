// The picture of a record as the image pane shows it: the facade's bitmap of the record with the
// overlay of every Type-9 record of the same image designation drawn over it.
#pragma once

#include "app/overlay_geometry.h"
#include "app/overlay_painter.h"

#include <QImage>

class NIST;

namespace lathmere::app {

// The bitmap on show: the picture, and the bit count of the bitmap it came from (32 once an
// overlay is drawn into it). A null image when nothing is shown.
struct shown_bitmap {
    QImage image;
    int bit_count = 0;
};

// Access to the items of Type-9 record `type9Index` through the facade.
overlay::record_reader type9_record_reader(NIST& nist, int type9Index);

// Image designation of a record: field 2 as a decimal number; 0 when it cannot be read.
int image_designation(NIST& nist, int recordType, int recordIndex);

// The record's image with the overlays of the Type-9 records whose field 2 equals its designation,
// drawn in file order each over the one before. A null image when the record cannot be decoded.
shown_bitmap RecordImageWithOverlays(NIST& nist, int recordType, int recordIndex, const overlay_colours& colours);

}  // namespace lathmere::app
