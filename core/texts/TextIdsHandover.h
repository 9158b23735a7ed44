// The texts of the handover report, the document the customer signs: its
// sections, the open items, the journal's outcomes and kinds, the site as
// found against as left, the signature block, the printed page's "Page n
// of m", and the stale row's fix in words: numbers 11000 to 11053. Rows as
// in texts/TextIds.h (name, number, English, Chinese); KORVO_TEXTS takes
// them last, so they keep the tables' ascending order.
#pragma once

// clang-format off
#define KORVO_TEXTS_HANDOVER(KORVO_TEXT) \
    KORVO_TEXT(ReportSiteDetails, 11000, "Site", \
               "站点") \
    KORVO_TEXT(ReportSiteName, 11001, "Site name", \
               "站点名称") \
    KORVO_TEXT(ReportCustomer, 11002, "Customer", \
               "客户") \
    KORVO_TEXT(ReportSiteAddress, 11003, "Address", \
               "地址") \
    KORVO_TEXT(ReportCompany, 11004, "Installer", \
               "安装公司") \
    KORVO_TEXT(ReportTechnician, 11005, "Technician", \
               "技术员") \
    KORVO_TEXT(ReportVisits, 11006, "Visits", \
               "到访记录") \
    KORVO_TEXT(ReportVisitStarted, 11007, "Started", \
               "开始") \
    KORVO_TEXT(ReportVisitEnded, 11008, "Ended", \
               "结束") \
    KORVO_TEXT(ReportVisitNotEnded, 11009, "did not end cleanly", \
               "未正常结束") \
    KORVO_TEXT(ReportVisitThis, 11010, "this visit", \
               "本次到访") \
    KORVO_TEXT(ReportOpenItems, 11011, "Open items", \
               "未完成事项") \
    KORVO_TEXT(ReportNoOpenItems, 11012, "No open items: everything sent was done and verified, and the check finds no error.", \
               "无未完成事项：所发送的一切均已完成并验证，检查未发现错误。") \
    KORVO_TEXT(ReportOpenItem, 11013, "Item", \
               "事项") \
    KORVO_TEXT(ReportOpenState, 11014, "State", \
               "状态") \
    KORVO_TEXT(ReportOpenReason, 11015, "Reason", \
               "原因") \
    KORVO_TEXT(ReportOpenCheckError, 11016, "error the check finds", \
               "检查发现的错误") \
    KORVO_TEXT(ReportOpenTableNotRead, 11017, "camera table not read", \
               "摄像机表未读取") \
    KORVO_TEXT(ReportOutcomePending, 11018, "pending", \
               "待定") \
    KORVO_TEXT(ReportOutcomeVerified, 11019, "verified", \
               "已验证") \
    KORVO_TEXT(ReportOutcomeRefused, 11020, "refused", \
               "被拒绝") \
    KORVO_TEXT(ReportOutcomeNoAnswer, 11021, "no answer", \
               "无应答") \
    KORVO_TEXT(ReportOutcomeNotVerified, 11022, "not verified", \
               "未验证") \
    KORVO_TEXT(ReportOutcomeUnknown, 11023, "outcome unknown", \
               "结果未知") \
    KORVO_TEXT(ReportNotVerifiedNote, 11024, "(not verified: %s)", \
               "（未验证：%s）") \
    KORVO_TEXT(ReportJournal, 11025, "Changes of every visit", \
               "历次到访的更改") \
    KORVO_TEXT(ReportVisitHeading, 11026, "Visit %s: %s, %s", \
               "第 %s 次到访：%s，%s") \
    KORVO_TEXT(ReportWhen, 11027, "Time", \
               "时间") \
    KORVO_TEXT(ReportChange, 11028, "Change", \
               "更改") \
    KORVO_TEXT(ReportDevice, 11029, "Device", \
               "设备") \
    KORVO_TEXT(ReportKindSettings, 11030, "network settings", \
               "网络设置") \
    KORVO_TEXT(ReportKindTableRow, 11031, "camera table row", \
               "摄像机表行") \
    KORVO_TEXT(ReportKindReplacement, 11032, "camera replaced", \
               "更换摄像机") \
    KORVO_TEXT(ReportKindUndo, 11033, "undo", \
               "撤销") \
    KORVO_TEXT(ReportNoJournal, 11034, "No change is recorded in the site file.", \
               "站点文件中没有记录任何更改。") \
    KORVO_TEXT(ReportAsFoundAsLeft, 11035, "As found and as left", \
               "到场时与交付时的状态") \
    KORVO_TEXT(ReportAsFound, 11036, "As found", \
               "到场时") \
    KORVO_TEXT(ReportAsLeft, 11037, "As left", \
               "交付时") \
    KORVO_TEXT(ReportUnchanged, 11038, "unchanged", \
               "未改变") \
    KORVO_TEXT(ReportChanged, 11039, "changed", \
               "已改变") \
    KORVO_TEXT(ReportAdded, 11040, "added", \
               "新增") \
    KORVO_TEXT(ReportGone, 11041, "gone", \
               "已消失") \
    KORVO_TEXT(ReportRowsUnchanged, 11042, "Table rows unchanged: %s.", \
               "未改变的表行：%s。") \
    KORVO_TEXT(ReportNoAsFound, 11043, "The site file keeps no reading of the site as found in this visit.", \
               "站点文件中没有本次到访时的到场状态记录。") \
    KORVO_TEXT(ReportNoSiteFile, 11044, "No site file was open: the site's details, its visits and the changes of earlier visits are not in this report.", \
               "未打开站点文件：本报告不含站点信息、到访记录和以往到访的更改。") \
    KORVO_TEXT(ReportSignatures, 11045, "Handover", \
               "交接") \
    KORVO_TEXT(ReportSignatureText, 11046, "The installation was handed over in the state this report shows.", \
               "本安装已按本报告所示状态交接。") \
    KORVO_TEXT(ReportSignName, 11047, "Name", \
               "姓名") \
    KORVO_TEXT(ReportSignature, 11048, "Signature", \
               "签名") \
    KORVO_TEXT(ReportSignDate, 11049, "Date", \
               "日期") \
    KORVO_TEXT(ReportPageOf, 11050, "Page %s of %s", \
               "第 %s 页，共 %s 页") \
    KORVO_TEXT(ReportTableRow, 11051, "Table row", \
               "表行") \
    KORVO_TEXT(SiteFixRowAddress, 11052, "set %s of %s to address %s", \
               "将%s（控制器%s）设为地址%s") \
    KORVO_TEXT(ReportThisRun, 11053, "this run", \
               "本次运行")
// clang-format on
