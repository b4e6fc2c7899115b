// Readers of marker codes that accept only the markers allowed at a given point of a stream.
#pragma once

#include <cstdint>

#include "codecs/byte_cursor.h"

namespace lathmere {

// WSQ markers.
constexpr std::uint16_t wsq_soi = 0xFFA0;
constexpr std::uint16_t wsq_eoi = 0xFFA1;
constexpr std::uint16_t wsq_sof = 0xFFA2;
constexpr std::uint16_t wsq_sob = 0xFFA3;
constexpr std::uint16_t wsq_dtt = 0xFFA4;
constexpr std::uint16_t wsq_dqt = 0xFFA5;
constexpr std::uint16_t wsq_dht = 0xFFA6;
constexpr std::uint16_t wsq_drt = 0xFFA7;
constexpr std::uint16_t wsq_com = 0xFFA8;

// Kinds of WSQ marker a caller may ask for.
constexpr int wsq_kind_soi = wsq_soi;           // SOI only
constexpr int wsq_kind_tables_or_sof = 2;       // DTT, DQT, DHT, SOF, COM
constexpr int wsq_kind_tables_or_sob = 4;       // DTT, DQT, DHT, SOB, COM
constexpr int wsq_kind_any = 0xFFFF;            // 0xFFA0 to 0xFFA8

// Lossless JPEG markers.
constexpr std::uint16_t jpegl_soi = 0xFFD8;
constexpr std::uint16_t jpegl_eoi = 0xFFD9;
constexpr std::uint16_t jpegl_app0 = 0xFFE0;
constexpr std::uint16_t jpegl_sof3 = 0xFFC3;
constexpr std::uint16_t jpegl_dht = 0xFFC4;
constexpr std::uint16_t jpegl_sos = 0xFFDA;
constexpr std::uint16_t jpegl_com = 0xFFFE;

// Kinds of lossless JPEG marker a caller may ask for.
constexpr int jpegl_kind_soi = jpegl_soi;       // SOI only
constexpr int jpegl_kind_app0 = jpegl_app0;     // APP0 only
constexpr int jpegl_kind_tables_or_sof = 2;     // DHT, COM, SOF3
constexpr int jpegl_kind_tables_or_sos = 3;     // DHT, COM, SOS
constexpr int jpegl_kind_any = 0xFFFF;          // any value whose first byte is 0xFF

// Reads a 16-bit marker of the given kind; -40 when short, -88 to -93 when not allowed.
int getc_marker_wsq(std::uint16_t* marker, int kind, byte_cursor& cur);

// Reads a 16-bit marker of the given kind; -40 when short, -2 to -6 when not allowed.
int getc_marker_jpegl(std::uint16_t* marker, int kind, byte_cursor& cur);

}  // namespace lathmere
