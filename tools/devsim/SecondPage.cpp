#include "tools/devsim/SecondPage.h"

#include "protocol/Frames.h"

namespace devsim {

std::vector<Answer> SecondPage(const Fleet& fleet, const std::string& text, RequestKind kind, int page)
{
    std::vector<Answer> out;
    const std::string asked = "ENQ:camtable" + std::to_string(page);
    if (kind != RequestKind::kCameraTableInquiry || text.find(asked) == std::string::npos) {
        return out;
    }
    for (const Device& d : fleet.devices) {
        if (!d.controller) {
            continue;
        }
        std::vector<korvo::CameraTableReplyRow> rows;
        for (int n = 28 * (page - 1) + 1; n <= 28 * page; ++n) {
            const TableRow& row = d.table[static_cast<std::size_t>(n - 1)];
            rows.push_back(korvo::CameraTableReplyRow{n, row.mac, row.ip, "SECOND"});
        }
        out.push_back(Answer{kSecondPageDelayMs, korvo::BuildCameraTableReply(d.mac, page, rows)});
        break;
    }
    return out;
}

}  // namespace devsim
