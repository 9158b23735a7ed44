// The two shapes of a controller's camera table and the numbering of its
// positions. A controller whose model text is "CONTROLLER" or any leading
// part of it (the empty text too) drives 16 groups of 7 cameras (all 112
// table indexes); every other controller 10 groups of 10
// (table indexes 0 to 99 shown, 100 to 111 kept but never shown).
// Table index k is group k / n + 1, camera k mod n + 1 for n cameras per
// group, shown as "Group%d-%d", and camera number k + 1 on the wire.
#pragma once

#include <string>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo {

enum class TableLayout {
    Entries100,  // 10 groups of 10 cameras
    Entries112,  // 16 groups of 7 cameras
};

// 100 or 112.
int TableSize(TableLayout layout);
// Cameras per group: 10 or 7.
int GroupSize(TableLayout layout);

// The 112-entry layout when the model text equals "CONTROLLER" over the
// model text's own length (so any leading part of it and the empty text
// count too), else the 100-entry layout ("ST-HUB80").
TableLayout LayoutForModel(const std::string& model);

// "Group%d-%d" of a table index for the given cameras per group (at least
// 1; smaller values are taken as 1).
std::string GroupText(int tableIndex, int camerasPerGroup);
inline std::string GroupText(int tableIndex, TableLayout layout)
{
    return GroupText(tableIndex, GroupSize(layout));
}

// Table index of group and camera (both from 1) in a layout; -1 when the
// position does not exist in it.
int TableIndexOf(int group, int camera, TableLayout layout);

// Moves a table from one layout to the other by group and camera: cameras 1
// to 7 of groups 1 to 10 keep their group and camera; cameras 8 to 10 (from
// 100 entries) and groups 11 to 16 (from 112 entries) are dropped; the
// positions without a source entry are empty entries. Entries are copied
// whole except that each one's table index becomes its new position. Only
// the source's first TableSize(from) entries are read (a stored 100-entry
// table holds 112); missing ones count as empty. The result has
// TableSize(to) entries; with from == to it is the source cut or padded to
// that size.
std::vector<CameraTableEntry> ConvertLayout(const std::vector<CameraTableEntry>& source, TableLayout from,
                                            TableLayout to);

}  // namespace korvo
