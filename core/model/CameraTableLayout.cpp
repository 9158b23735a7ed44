/*
 * Maps camera table positions between index and group/camera form, using the table size and group
 * size of a layout. ConvertLayout walks the target's indexes, splits each into group and camera,
 * and has TableIndexOf find the source index. No state is kept.
 */
#include "model/CameraTableLayout.h"

#include "model/DeviceModel.h"

#include <cstdio>

namespace korvo {

int TableSize(TableLayout layout)
{
    return layout == TableLayout::Entries112 ? 112 : 100;
}

int GroupSize(TableLayout layout)
{
    return layout == TableLayout::Entries112 ? 7 : 10;
}

TableLayout LayoutForModel(const std::string& model)
{
    // The model is the prefix sought: "CONT" gives 112 entries, "CONTROLLER2" gives 100.
    const bool prefix = model.size() <= kModelController.size() && kModelController.starts_with(model);
    return prefix ? TableLayout::Entries112 : TableLayout::Entries100;
}

std::string GroupText(int tableIndex, int camerasPerGroup)
{
    const int n = camerasPerGroup < 1 ? 1 : camerasPerGroup;
    char text[40];
    std::snprintf(text, sizeof text, "Group%d-%d", tableIndex / n + 1, tableIndex % n + 1);
    return text;
}

int TableIndexOf(int group, int camera, TableLayout layout)
{
    const int n = GroupSize(layout);
    const int groups = TableSize(layout) / n;
    if (group < 1 || group > groups || camera < 1 || camera > n)
        return -1;
    // Group 3, camera 2 is 7 * 2 + 1 = 15 with 112 entries.
    return n * (group - 1) + (camera - 1);
}

std::vector<CameraTableEntry> ConvertLayout(const std::vector<CameraTableEntry>& source, TableLayout from,
                                            TableLayout to)
{
    const int size = TableSize(to);
    const int sourceSize = TableSize(from);
    std::vector<CameraTableEntry> out(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) {
        const int group = k / GroupSize(to) + 1;
        const int camera = k % GroupSize(to) + 1;
        const int s = TableIndexOf(group, camera, from);
        CameraTableEntry& entry = out[static_cast<std::size_t>(k)];
        // Target index 7 of 100 is group 1, camera 8; a 112-entry source yields -1, so it stays
        // empty.
        if (s >= 0 && s < sourceSize && static_cast<std::size_t>(s) < source.size())
            entry = source[static_cast<std::size_t>(s)];
        // Must follow the copy, which brings the source's index.
        entry.tableIndex = k;
    }
    return out;
}

}  // namespace korvo
