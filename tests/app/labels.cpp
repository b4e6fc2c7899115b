// The tab labels and icons of each record kind, and how a position code is read.
#include "app/tab_labels.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace lathmere::app;

namespace {

// One expected label per row: `value` is the raw field text handed to the label function, `text`
// the expected label in UTF-8, and `icon` the expected icon index. The rows use 1 for fingers, 2
// for head poses, 0 for eyes and -1 where the tab gets no icon.
struct label_case {
    const char* value;  // null: field unreadable
    const char* text;   // UTF-8
    int icon;
};

// Takes the label function as a pointer so every one-argument label reader (finger, iris, plantar,
// palm) runs through the same loop. A null value is printed as "(unreadable)" so the failing row
// can still be told apart.
void expect_labels(tab_label (*label_of)(const char*), const std::vector<label_case>& cases) {
    for (const label_case& c : cases) {
        const tab_label label = label_of(c.value);
        // The expected text is decoded from UTF-8 before comparing, so labels with an en dash or a
        // curly apostrophe compare character by character rather than byte by byte.
        EXPECT_EQ(label.text, QString::fromUtf8(c.text)) << (c.value ? c.value : "(unreadable)");
        EXPECT_EQ(label.icon, c.icon) << (c.value ? c.value : "(unreadable)");
    }
}

}  // namespace

// Position codes parse like the C string-to-integer rules. Leading whitespace is skipped, one sign
// is allowed, and decimal digits are read up to the first non-digit: "19abc" gives 19, "1 2" gives
// 1, and "0x10" stops at the x and gives 0. Text with no digits, "-" or null gives 0. Values out
// of range clamp to INT_MAX or INT_MIN.
TEST(PositionCode, ReadsLikeStringToInteger) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"7", 7},    {"  12", 12}, {"\t\n5", 5},  {"+3", 3},   {"-4", -4},     {"19abc", 19},
        {"1 2", 1},  {"abc", 0},   {"", 0},       {"-", 0},    {"0x10", 0},    {"007", 7},
        {"99999999999", INT_MAX},  {"-99999999999", INT_MIN}, {nullptr, 0}};
    // The message shows "null" for the null case, since that case has no text to print.
    for (const auto& [text, code] : cases) EXPECT_EQ(position_code(text), code) << (text ? text : "null");
}

// Positions 1 to 15 and 19 have names, all with icon 1; 0, 16 to 18, 20 and above, negatives and
// null give "Unknown" with no icon. " 07" shows the field goes through position_code, so spaces
// and leading zeros still reach 7, "Left Index".
TEST(TabLabels, FingerPositions) {
    expect_labels(finger_tab_label, {{"1", "Right Thumb", 1},
                                     {"2", "Right Index", 1},
                                     {"3", "Right Middle", 1},
                                     {"4", "Right Ring", 1},
                                     {"5", "Right Little", 1},
                                     {"6", "Left Thumb", 1},
                                     {"7", "Left Index", 1},
                                     {"8", "Left Middle", 1},
                                     {"9", "Left Ring", 1},
                                     {"10", "Left Little", 1},
                                     {"11", "Plain Right Thumb", 1},
                                     {"12", "Plain Left Thumb", 1},
                                     {"13", "Plain Right Four Fingers", 1},
                                     {"14", "Plain Left Four Fingers", 1},
                                     {"15", "Left & Right Thumbs", 1},
                                     {"19", "EJI or Tip", 1},
                                     {" 07", "Left Index", 1},
                                     {"0", "Unknown", -1},
                                     {"16", "Unknown", -1},
                                     {"17", "Unknown", -1},
                                     {"18", "Unknown", -1},
                                     {"20", "Unknown", -1},
                                     {"-1", "Unknown", -1},
                                     {"255", "Unknown", -1},
                                     {nullptr, "Unknown", -1}});
}

// The facial label depends on the image type and the pose together, and both match exactly and
// case-sensitively. Only "FACE" with a single capital F, L, R or A gets a profile label and the
// head icon; "face", "FACE " with a trailing space, "f", "FF", a missing pose or a missing type
// all fall back to "Photo". "SCAR" and "TATTOO" ignore the pose.
TEST(TabLabels, FacialRecords) {
    struct face_case {
        const char* imageType;
        const char* pose;
        const char* text;
        int icon;
        // Expected result of is_front_profile for the same two inputs; only the "FACE"/"F" row
        // expects true.
        bool front;
    };
    const std::vector<face_case> cases = {
        {"FACE", "F", "Front Profile", 2, true}, {"FACE", "L", "Left Profile", 2, false},
        {"FACE", "R", "Right Profile", 2, false}, {"FACE", "A", "Angle Profile", 2, false},
        {"FACE", "D", "Photo", -1, false},       {"FACE", "f", "Photo", -1, false},
        {"FACE", "FF", "Photo", -1, false},      {"FACE", nullptr, "Photo", -1, false},
        {"face", "F", "Photo", -1, false},       {"FACE ", "F", "Photo", -1, false},
        {"SCAR", "F", "Scar", -1, false},        {"TATTOO", nullptr, "Tattoo", -1, false},
        {"Scar", nullptr, "Photo", -1, false},   {"MARK", nullptr, "Photo", -1, false},
        {nullptr, "F", "Photo", -1, false},
    };
    for (const face_case& c : cases) {
        // Context for failure messages, e.g. "FACE/(none)" when the pose is missing.
        const std::string what = std::string(c.imageType ? c.imageType : "(none)") + "/" + (c.pose ? c.pose : "(none)");
        const tab_label label = face_tab_label(c.imageType, c.pose);
        EXPECT_EQ(label.text, QString::fromUtf8(c.text)) << what;
        EXPECT_EQ(label.icon, c.icon) << what;
        // is_front_profile must agree with the label: it is true only where the label is "Front
        // Profile".
        EXPECT_EQ(is_front_profile(c.imageType, c.pose), c.front) << what;
    }
}

// Every iris label carries icon 0, even for unreadable or unknown codes. "R" has no digits, so it
// reads as 0 and shares "Unknown Eye" with "0"; any other number outside 1 and 2, and null, give
// plain "Unknown".
TEST(TabLabels, EyesAllGetTheEyeIcon) {
    expect_labels(iris_tab_label, {{"0", "Unknown Eye", 0},
                                   {"1", "Right Eye", 0},
                                   {"2", "Left Eye", 0},
                                   {"3", "Unknown", 0},
                                   {"-1", "Unknown", 0},
                                   {"R", "Unknown Eye", 0},
                                   {nullptr, "Unknown", 0}});
}

// Codes 60 to 79 are named, and 59 and 80 are "Unknown". An empty field reads as 0 and is
// "Unknown" too, but an unreadable (null) field falls back to the record-type name "Type 19". None
// of these labels has an icon. The expected texts spell the en dash as its three UTF-8 bytes.
TEST(TabLabels, PlantarPositions) {
    expect_labels(plantar_tab_label, {{"60", "Unknown sole", -1},
                                      {"61", "Sole \xE2\x80\x93 right foot", -1},
                                      {"62", "Sole \xE2\x80\x93 left foot", -1},
                                      {"63", "Unknown toe", -1},
                                      {"64", "Right big toe", -1},
                                      {"65", "Right second toe", -1},
                                      {"66", "Right middle toe", -1},
                                      {"67", "Right fourth toe", -1},
                                      {"68", "Right little toe", -1},
                                      {"69", "Left big toe", -1},
                                      {"70", "Left second toe", -1},
                                      {"71", "Left middle toe", -1},
                                      {"72", "Left fourth toe", -1},
                                      {"73", "Left little toe", -1},
                                      {"74", "Front / ball of right foot", -1},
                                      {"75", "Back / heel of right foot", -1},
                                      {"76", "Front / ball of left foot", -1},
                                      {"77", "Back / heel of left foot", -1},
                                      {"78", "Right middle of foot", -1},
                                      {"79", "Left middle of foot", -1},
                                      {"59", "Unknown", -1},
                                      {"80", "Unknown", -1},
                                      {"", "Unknown", -1},
                                      {nullptr, "Type 19", -1}});
}

// Codes 20 to 36 are named, and 19, 37 and 40 are "Unknown"; an unreadable field gives "Type 15"
// instead. The apostrophe in the writer's palm labels is the UTF-8 right single quotation mark.
TEST(TabLabels, PalmPositions) {
    expect_labels(palm_tab_label, {{"20", "Unknown Palm", -1},
                                   {"21", "Right Full Palm", -1},
                                   {"22", "Right Writer\xE2\x80\x99s Palm", -1},
                                   {"23", "Left Full Palm", -1},
                                   {"24", "Left Writer\xE2\x80\x99s Palm", -1},
                                   {"25", "Right Lower Palm", -1},
                                   {"26", "Right Upper Palm", -1},
                                   {"27", "Left Lower Palm", -1},
                                   {"28", "Left Upper Palm", -1},
                                   {"29", "Right Other", -1},
                                   {"30", "Left Other", -1},
                                   {"31", "Right Interdigital", -1},
                                   {"32", "Right Thenar", -1},
                                   {"33", "Right Hypothenar", -1},
                                   {"34", "Left Interdigital", -1},
                                   {"35", "Left Thenar", -1},
                                   {"36", "Left Hypothenar", -1},
                                   {"19", "Unknown", -1},
                                   {"37", "Unknown", -1},
                                   {"40", "Unknown", -1},
                                   {nullptr, "Type 15", -1}});
}

// Record types without a position field are labelled only by their number and never get an icon.
TEST(TabLabels, GenericRecordsAreNamedByType) {
    for (int type : {3, 5, 6, 7, 8, 16, 18, 20}) {
        const tab_label label = generic_tab_label(type);
        // For example, type 16 gives "Type 16".
        EXPECT_EQ(label.text, QStringLiteral("Type %1").arg(type));
        EXPECT_EQ(label.icon, -1);
    }
}
