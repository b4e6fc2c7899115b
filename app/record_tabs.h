// The tab table: which record each tab of the main window shows, built from a loaded transaction
// in the fixed order of record types, with the label and icon of every tab.
#pragma once

#include "app/tab_labels.h"

#include <array>

class NIST;

namespace lathmere::app {

class record_tab_table {
public:
    // Tabs past this many are not built: image records beyond the 50th get no tab.
    static constexpr int capacity = 50;

    // Adds a tab at position tabCount(); false when the table is full (nothing is stored then).
    bool append(int recordType, int recordIndex, const tab_label& label);

    int tabCount() const { return tabCount_; }
    bool full() const { return tabCount_ == capacity; }
    // Record type, index among the records of that type, and label of tab `tab` (< tabCount()).
    int tabRecordType(int tab) const { return tabRecordType_[tab]; }
    int tabRecordIndex(int tab) const { return tabRecordIndex_[tab]; }
    const tab_label& label(int tab) const { return labels_[tab]; }

    // Tab of the last front-profile face built; 0 when there is none.
    int startTab = 0;

private:
    std::array<int, capacity> tabRecordType_{};
    std::array<int, capacity> tabRecordIndex_{};
    std::array<tab_label, capacity> labels_{};
    int tabCount_ = 0;
};

// The tab builders: one tab per record of the type, appended in file order.
void AddFingerTabs(NIST& nist, int recordType, record_tab_table& tabs);
void AddGenericTabs(NIST& nist, int recordType, record_tab_table& tabs);
void AddFaceTabs(NIST& nist, record_tab_table& tabs);
void AddIrisTabs(NIST& nist, record_tab_table& tabs);
void AddPlantarTabs(NIST& nist, record_tab_table& tabs);
void AddPalmTabs(NIST& nist, record_tab_table& tabs);

// Every tab of the loaded transaction: Type 4, 3, 5, 6, 7, 8, 10, 13, 14, 16, 17, 18, 19, 20,
// then 15. Records of other types get no tab.
record_tab_table BuildRecordTabs(NIST& nist);

}  // namespace lathmere::app
