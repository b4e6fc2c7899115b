// Labels and icons of the record tabs: the tables that turn a record's coded position field
// (finger, palm, plantar position, eye, face image type and pose) into a short description.
// A null value means the field could not be read.
#pragma once

#include <QString>

namespace lathmere::app {

// Indexes into the tab image list.
enum tab_icon { no_icon = -1, eye_icon = 0, fingerprint_icon = 1, head_icon = 2 };

struct tab_label {
    QString text;
    int icon = no_icon;
    friend bool operator==(const tab_label&, const tab_label&) = default;
};

// Decimal code of a field text the way a string-to-integer conversion reads it: leading blanks,
// an optional sign, then digits up to the first other character; no digits give 0. Values too
// large for an int saturate, which no table knows.
int position_code(const char* text);

// Finger position (Type-4 field 4, Types 13 and 14 field 13); fingerprint icon unless "Unknown".
tab_label finger_tab_label(const char* position);
// Type-10 image type (field 3) and pose (field 20).
tab_label face_tab_label(const char* imageType, const char* pose);
// True when the image type is "FACE" and the pose "F": the record is a candidate start tab.
bool is_front_profile(const char* imageType, const char* pose);
// Type-17 eye label (field 3); always the eye icon.
tab_label iris_tab_label(const char* eye);
// Type-19 plantar position (field 13); no icon.
tab_label plantar_tab_label(const char* position);
// Type-15 palm position (field 13); no icon.
tab_label palm_tab_label(const char* position);
// "Type N" for record types labelled by their number alone; no icon.
tab_label generic_tab_label(int recordType);

}  // namespace lathmere::app
