/*
 * Turns the coded position fields of fingerprint, face, iris, plantar and palm records into tab
 * labels and icons. Each numeric field goes through position_code, and the resulting code indexes
 * a fixed name table through table_text. A code outside a table falls back to "Unknown", and a
 * null field falls back to a default chosen per record type. Face records are matched instead by
 * exact string compares of image type and pose. No state is kept, so the functions can be called
 * in any order.
 */
#include "app/tab_labels.h"

#include <climits>
#include <cstring>

namespace lathmere::app {

namespace {

// Blanks are read as isspace reads them in the C locale: space plus the codes 9 to 13 (tab,
// newline, vertical tab, form feed, carriage return).
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Text of `code` in a table that starts at `first`, or null when the code is outside it.
const char* table_text(const char* const* table, int size, int first, int code) {
    // The second test runs only once code >= first, so the subtraction never goes negative. For a
    // 20-name table starting at 60, code 79 gives index 19 and code 80 gives null.
    if (code < first || code - first >= size) return nullptr;
    return table[code - first];
}

// A null field never matches, so a record whose field could not be read drops to each caller's
// default branch.
bool equals(const char* text, const char* expected) { return text && std::strcmp(text, expected) == 0; }

}  // namespace

int position_code(const char* text) {
    if (!text) return 0;
    while (is_blank(*text)) ++text;
    // The sign is noted before it is skipped. "-3" reads as -3, which lies below every table's
    // first code and so labels as "Unknown".
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    // Reading stops at the first non-digit: "13A" reads as 13, and "A13" reads as 0.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Summing in long long and stopping as soon as the value passes INT_MAX keeps the next
        // multiply from overflowing. "99999999999" returns INT_MAX after its tenth digit.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

tab_label finger_tab_label(const char* position) {
    static const char* const names[] = {
        "Right Thumb",       "Right Index",         "Right Middle",         "Right Ring",
        "Right Little",      "Left Thumb",          "Left Index",           "Left Middle",
        "Left Ring",         "Left Little",         "Plain Right Thumb",    "Plain Left Thumb",
        "Plain Right Four Fingers", "Plain Left Four Fingers", "Left & Right Thumbs"};
    // A null position reads as code 0, which lies before the table's first code of 1, so it labels
    // as "Unknown" with no icon.
    const int code = position ? position_code(position) : 0;
    // Codes 1 to 15 index the table; for example, 13 gives index 12, "Plain Right Four Fingers".
    // Code 19 is named here, so codes 16 to 18 and 20 upward come back as "Unknown".
    const char* name = code == 19 ? "EJI or Tip" : table_text(names, std::size(names), 1, code);
    if (!name) return {"Unknown", no_icon};
    return {QString::fromUtf8(name), fingerprint_icon};
}

bool is_front_profile(const char* imageType, const char* pose) {
    return equals(imageType, "FACE") && equals(pose, "F");
}

// The tests run in this order. A scar or tattoo type wins whatever the pose, and only the "FACE"
// type looks at the pose. Only the four listed poses get the head icon.
tab_label face_tab_label(const char* imageType, const char* pose) {
    if (equals(imageType, "SCAR")) return {"Scar", no_icon};
    if (equals(imageType, "TATTOO")) return {"Tattoo", no_icon};
    if (!equals(imageType, "FACE")) return {"Photo", no_icon};
    if (equals(pose, "F")) return {"Front Profile", head_icon};
    if (equals(pose, "L")) return {"Left Profile", head_icon};
    if (equals(pose, "R")) return {"Right Profile", head_icon};
    if (equals(pose, "A")) return {"Angle Profile", head_icon};
    return {"Photo", no_icon};
}

tab_label iris_tab_label(const char* eye) {
    static const char* const names[] = {"Unknown Eye", "Right Eye", "Left Eye"};
    // Codes 0, 1 and 2 name the eye. A null field or any other code becomes "Unknown", which still
    // carries the eye icon.
    const char* name = eye ? table_text(names, std::size(names), 0, position_code(eye)) : nullptr;
    return {QString::fromUtf8(name ? name : "Unknown"), eye_icon};
}

tab_label plantar_tab_label(const char* position) {
    static const char* const names[] = {
        "Unknown sole",         "Sole \u2013 right foot",      "Sole \u2013 left foot",
        "Unknown toe",          "Right big toe",               "Right second toe",
        "Right middle toe",     "Right fourth toe",            "Right little toe",
        "Left big toe",         "Left second toe",             "Left middle toe",
        "Left fourth toe",      "Left little toe",             "Front / ball of right foot",
        "Back / heel of right foot", "Front / ball of left foot", "Back / heel of left foot",
        "Right middle of foot", "Left middle of foot"};
    // A null field labels the tab by its record type, unlike a readable code missing from the
    // table, which gives "Unknown".
    if (!position) return {"Type 19", no_icon};
    // The table covers codes 60 to 79: 60 gives "Unknown sole", 64 gives "Right big toe", and 79
    // gives "Left middle of foot".
    const char* name = table_text(names, std::size(names), 60, position_code(position));
    return {QString::fromUtf8(name ? name : "Unknown"), no_icon};
}

tab_label palm_tab_label(const char* position) {
    static const char* const names[] = {
        "Unknown Palm",       "Right Full Palm",    "Right Writer\u2019s Palm", "Left Full Palm",
        "Left Writer\u2019s Palm", "Right Lower Palm", "Right Upper Palm",       "Left Lower Palm",
        "Left Upper Palm",    "Right Other",        "Left Other",              "Right Interdigital",
        "Right Thenar",       "Right Hypothenar",   "Left Interdigital",       "Left Thenar",
        "Left Hypothenar"};
    if (!position) return {"Type 15", no_icon};
    // The table covers codes 20 to 36: 21 gives "Right Full Palm" and 25 gives "Right Lower Palm".
    const char* name = table_text(names, std::size(names), 20, position_code(position));
    return {QString::fromUtf8(name ? name : "Unknown"), no_icon};
}

// %1 is replaced by the decimal number, so record type 16 gives "Type 16".
tab_label generic_tab_label(int recordType) { return {QStringLiteral("Type %1").arg(recordType), no_icon}; }

}  // namespace lathmere::app
