#include "codecs/wsq_frame.h"

#include "codecs/wsq_tables.h"

namespace lathmere {

int read_frame_header(wsq_frame* frame, byte_cursor& cur) {
    std::uint16_t length = 0;
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    if (int rc = getc_byte(&frame->black, cur); rc != 0) return rc;
    if (int rc = getc_byte(&frame->white, cur); rc != 0) return rc;
    if (int rc = getc_ushort(&frame->height, cur); rc != 0) return rc;
    if (int rc = getc_ushort(&frame->width, cur); rc != 0) return rc;
    // M is the scale byte Em with its value, then R likewise: shift first, then scale.
    if (int rc = read_scaled_u16(&frame->shift, cur); rc != 0) return rc;
    if (int rc = read_scaled_u16(&frame->scale, cur); rc != 0) return rc;
    if (int rc = getc_byte(&frame->encoder, cur); rc != 0) return rc;
    return getc_ushort(&frame->software, cur);
}

}  // namespace lathmere
