/*
 * Fills the tab table from the facade's records in a fixed type order: 4, then 3, 5, 6, 7 and 8,
 * then 10, 13, 14, 16, 17, 18, 19, 20 and 15. Each adder counts the records of its type, builds a
 * label from one field, and appends a tab. append refuses once the table is full, which ends that
 * adder; later adders then stop at their first append. The face adder also sets startTab.
 */
#include "app/record_tabs.h"

#include "NIST.h"

namespace lathmere::app {

namespace {

// The value of a field of the record, or null when it cannot be read.
const char* field_text(NIST& nist, int recordType, int fieldNumber, int recordIndex) {
    char* value = nullptr;
    // A non-zero status from the facade yields null, which the label functions receive as is.
    return nist.GetIndexedFieldValue(recordType, fieldNumber, recordIndex, &value) == 0 ? value : nullptr;
}

// Runs `label_of(i)` for each record of the type and appends its tab, until the table is full.
template <typename LabelOf>
void add_tabs(NIST& nist, int recordType, record_tab_table& tabs, LabelOf label_of) {
    const int count = nist.GetRecordCount(recordType);
    for (int i = 0; i < count; ++i) {
        // The first refusal means the table is full, so the remaining records of this type get no
        // tab.
        if (!tabs.append(recordType, i, label_of(i))) return;
    }
}

}  // namespace

bool record_tab_table::append(int recordType, int recordIndex, const tab_label& label) {
    if (full()) return false;
    tabRecordType_[tabCount_] = recordType;
    tabRecordIndex_[tabCount_] = recordIndex;
    labels_[tabCount_] = label;
    ++tabCount_;
    return true;
}

void AddFingerTabs(NIST& nist, int recordType, record_tab_table& tabs) {
    // The finger position is in field 4 of Type-4 records and in field 13 of the other finger
    // types this is called with (13 and 14).
    const int positionField = recordType == 4 ? 4 : 13;
    add_tabs(nist, recordType, tabs,
             [&](int i) { return finger_tab_label(field_text(nist, recordType, positionField, i)); });
}

void AddGenericTabs(NIST& nist, int recordType, record_tab_table& tabs) {
    add_tabs(nist, recordType, tabs, [&](int) { return generic_tab_label(recordType); });
}

void AddFaceTabs(NIST& nist, record_tab_table& tabs) {
    const int count = nist.GetRecordCount(10);
    for (int i = 0; i < count; ++i) {
        const char* imageType = field_text(nist, 10, 3, i);
        const char* pose = field_text(nist, 10, 20, i);
        // The index is taken before append, so it is the index the new tab receives.
        const int tab = tabs.tabCount();
        if (!tabs.append(10, i, face_tab_label(imageType, pose))) return;
        // A later front-profile record overrides an earlier one, and startTab is set only for a
        // tab that was really appended.
        if (is_front_profile(imageType, pose)) tabs.startTab = tab;
    }
}

void AddIrisTabs(NIST& nist, record_tab_table& tabs) {
    add_tabs(nist, 17, tabs, [&](int i) { return iris_tab_label(field_text(nist, 17, 3, i)); });
}

void AddPlantarTabs(NIST& nist, record_tab_table& tabs) {
    add_tabs(nist, 19, tabs, [&](int i) { return plantar_tab_label(field_text(nist, 19, 13, i)); });
}

void AddPalmTabs(NIST& nist, record_tab_table& tabs) {
    add_tabs(nist, 15, tabs, [&](int i) { return palm_tab_label(field_text(nist, 15, 13, i)); });
}

record_tab_table BuildRecordTabs(NIST& nist) {
    record_tab_table tabs;
    AddFingerTabs(nist, 4, tabs);
    // The order of these calls is the order of the tabs, so palm records (type 15) come last.
    for (int type : {3, 5, 6, 7, 8}) AddGenericTabs(nist, type, tabs);
    AddFaceTabs(nist, tabs);
    AddFingerTabs(nist, 13, tabs);
    AddFingerTabs(nist, 14, tabs);
    AddGenericTabs(nist, 16, tabs);
    AddIrisTabs(nist, tabs);
    AddGenericTabs(nist, 18, tabs);
    AddPlantarTabs(nist, tabs);
    AddGenericTabs(nist, 20, tabs);
    AddPalmTabs(nist, tabs);
    return tabs;
}

}  // namespace lathmere::app
