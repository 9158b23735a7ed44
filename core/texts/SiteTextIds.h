// The texts of the site as a whole, rows 10179 to 10258 of the text table
// (texts/TextIds.h, which expands them in number order): the site check's
// findings (10179 to 10192), the site report (10193 to 10221), the Site menu,
// its findings dialog, the camera replacement and the report file (10222 to
// 10258). One row each: name, number, English text, Chinese text (UTF-8).
#pragma once

// clang-format off
#define KORVO_SITE_TEXTS(KORVO_TEXT) \
    KORVO_TEXT(SiteAddressConflict, 10179, "Address %s is used by more than one device: %s.", \
               "地址%s被多台设备使用：%s。") \
    KORVO_TEXT(SiteAddressIsPc, 10180, "Address %s is this PC's own address and is used by %s.", \
               "地址%s是本机的地址，但被%s使用。") \
    KORVO_TEXT(SiteTableCameraMissing, 10181, "%s %s names camera %s at %s, which did not answer.", \
               "%s的%s指定的摄像机%s（%s）没有应答。") \
    KORVO_TEXT(SiteTableAddressStale, 10182, "%s %s names camera %s at %s, but the camera answered at %s.", \
               "%s的%s指定的摄像机%s地址为%s，但该摄像机在%s应答。") \
    KORVO_TEXT(SiteTableAddressTaken, 10183, "%s %s names camera %s at %s, but %s answered at that address.", \
               "%s的%s指定的摄像机%s地址为%s，但在该地址应答的是%s。") \
    KORVO_TEXT(SiteTableDuplicate, 10184, "%s names camera %s more than once: %s.", \
               "%s多次指定摄像机%s：%s。") \
    KORVO_TEXT(SiteCameraUnassigned, 10185, "Camera %s is in no controller's camera table.", \
               "摄像机%s不在任何控制器的摄像机表中。") \
    KORVO_TEXT(SiteCameraOtherSubnet, 10186, "%s %s: address %s is outside the controller's subnet %s.", \
               "%s的%s：地址%s不在控制器的子网%s内。") \
    KORVO_TEXT(SiteGatewayOutsideSubnet, 10187, "%s: gateway %s is outside its subnet %s.", \
               "%s：网关%s不在其子网%s内。") \
    KORVO_TEXT(SiteOutsidePcSubnets, 10188, "%s is on no subnet of this PC's network cards: reached by broadcast only.", \
               "%s不在本机任何网卡的子网内：只能通过广播访问。") \
    KORVO_TEXT(SiteNameDiffers, 10189, "%s %s names camera %s \"%s\", but the camera calls itself \"%s\".", \
               "%s的%s将摄像机%s命名为\"%s\"，但摄像机自身的名称为\"%s\"。") \
    KORVO_TEXT(SiteAnsweredTwice, 10190, "Two different answers came for %s; see the connection log.", \
               "%s收到两个不同的应答；请查看连接日志。") \
    KORVO_TEXT(SiteSoftwareMix, 10191, "Cameras of model %s run different software versions: %s.", \
               "型号%s的摄像机使用不同的软件版本：%s。") \
    KORVO_TEXT(SiteCameraReplaced, 10192, \
               "Camera %s (named in %s) did not answer; camera %s answered at %s and is in no table: it looks like its replacement.", \
               "摄像机%s（%s中指定）没有应答；摄像机%s在%s应答且不在任何表中：它看来是替换品。") \
    KORVO_TEXT(ReportTitle, 10193, "Site report", \
               "现场报告") \
    KORVO_TEXT(ReportSummary, 10194, "Summary", \
               "概要") \
    KORVO_TEXT(ReportDate, 10195, "Date", \
               "日期") \
    KORVO_TEXT(ReportPc, 10196, "PC", \
               "电脑") \
    KORVO_TEXT(ReportCards, 10197, "Network cards", \
               "网卡") \
    KORVO_TEXT(ReportCounts, 10198, "Devices", \
               "设备") \
    KORVO_TEXT(ReportCheckResult, 10199, "Site check", \
               "现场检查") \
    KORVO_TEXT(ReportInventory, 10200, "Device inventory", \
               "设备清单") \
    KORVO_TEXT(ReportTables, 10201, "Camera tables", \
               "摄像机表") \
    KORVO_TEXT(ReportFindings, 10202, "Findings", \
               "检查结果") \
    KORVO_TEXT(ReportChanges, 10203, "Changes made in this run", \
               "本次运行所做的更改") \
    KORVO_TEXT(ReportNoFindings, 10204, "No findings: the site check found nothing to mend.", \
               "无检查结果：现场检查未发现需要修复的问题。") \
    KORVO_TEXT(ReportNoChanges, 10205, "No changes were made in this run.", \
               "本次运行未做任何更改。") \
    KORVO_TEXT(ReportModel, 10206, "Model", \
               "型号") \
    KORVO_TEXT(ReportWritable, 10207, "Writable", \
               "可写") \
    KORVO_TEXT(ReportPosition, 10208, "Position", \
               "位置") \
    KORVO_TEXT(ReportCameraNumber, 10209, "Camera", \
               "摄像机") \
    KORVO_TEXT(ReportState, 10210, "State found", \
               "检查状态") \
    KORVO_TEXT(ReportSeverity, 10211, "Severity", \
               "严重性") \
    KORVO_TEXT(ReportKind, 10212, "Kind", \
               "类别") \
    KORVO_TEXT(ReportFix, 10213, "Fix", \
               "修复") \
    KORVO_TEXT(ReportBefore, 10214, "Before", \
               "之前") \
    KORVO_TEXT(ReportAfter, 10215, "After", \
               "之后") \
    KORVO_TEXT(ReportRowAnswered, 10216, "answered", \
               "已应答") \
    KORVO_TEXT(ReportRowNotFound, 10217, "did not answer", \
               "未应答") \
    KORVO_TEXT(ReportRowOtherAddress, 10218, "answered at another address", \
               "在其他地址应答") \
    KORVO_TEXT(ReportTableNotRead, 10219, "The table of this controller was not read.", \
               "未读取此控制器的表。") \
    KORVO_TEXT(ReportYes, 10220, "yes", \
               "是") \
    KORVO_TEXT(ReportNo, 10221, "no", \
               "否") \
    KORVO_TEXT(SiteMenu, 10222, "&Site", \
               "站点(&S)") \
    KORVO_TEXT(SiteCheckItem, 10223, "&Check site...", \
               "检查站点(&C)...") \
    KORVO_TEXT(SiteReplaceItem, 10224, "&Replace a camera...", \
               "更换摄像机(&R)...") \
    KORVO_TEXT(SiteReportItem, 10225, "Site re&port...", \
               "站点报告(&P)...") \
    KORVO_TEXT(SiteFindingsCount, 10226, "Errors: %s, warnings: %s, notes: %s", \
               "错误：%s，警告：%s，提示：%s") \
    KORVO_TEXT(SiteSeverityError, 10227, "Error", \
               "错误") \
    KORVO_TEXT(SiteSeverityWarning, 10228, "Warning", \
               "警告") \
    KORVO_TEXT(SiteSeverityNote, 10229, "Note", \
               "提示") \
    KORVO_TEXT(SiteDevicesColumn, 10230, "Devices", \
               "设备") \
    KORVO_TEXT(SiteFindingColumn, 10231, "Finding", \
               "问题") \
    KORVO_TEXT(SiteFilterLabel, 10232, "Filter:", \
               "筛选：") \
    KORVO_TEXT(SiteGoToButton, 10233, "&Go to", \
               "转到(&G)") \
    KORVO_TEXT(SiteFixButton, 10234, "&Fix...", \
               "修复(&F)...") \
    KORVO_TEXT(SiteCloseButton, 10235, "Close", \
               "关闭") \
    KORVO_TEXT(SiteReadingTables, 10236, "Reading every controller's camera table.", \
               "正在读取所有控制器的摄像机表。") \
    KORVO_TEXT(SiteTableNotArrived, 10237, "The camera table of %s did not arrive; the check leaves it out.", \
               "未收到%s的摄像机表，检查不包括此表。") \
    KORVO_TEXT(SiteReplaceHeading, 10238, "Replace a camera", \
               "更换摄像机") \
    KORVO_TEXT(SiteOldCamera, 10239, "Failed camera (named in a table, did not answer):", \
               "故障摄像机（表中有，未应答）：") \
    KORVO_TEXT(SiteNewCamera, 10240, "Replacement (answered):", \
               "替换摄像机（已应答）：") \
    KORVO_TEXT(SiteReplaceRows, 10241, "Table rows that will name the new camera:", \
               "将改为新摄像机的表行：") \
    KORVO_TEXT(SiteReplaceAsk, 10242, "Send %s the failed camera's name and addresses, and write the table rows?", \
               "向%s发送故障摄像机的名称和地址，并写入表行？") \
    KORVO_TEXT(SiteReplaceVerified, 10243, "The replacement is verified: the new camera and the tables report it.", \
               "更换已验证：新摄像机和摄像机表均已更新。") \
    KORVO_TEXT(SiteReplaceNotVerified, 10244, "The replacement is not verified:\n%s", \
               "更换未验证：\n%s") \
    KORVO_TEXT(SiteReplaceNotAcknowledged, 10245, "%s did not acknowledge the setting; the tables were not changed.", \
               "%s未确认设置，摄像机表未更改。") \
    KORVO_TEXT(SiteReplaceTableNotWritten, 10246, "The camera table of %s was not written.", \
               "%s的摄像机表未写入。") \
    KORVO_TEXT(SiteReplaceNoCandidates, 10247, "There is no failed camera to replace: every camera a table names answered.", \
               "没有需要更换的故障摄像机：表中的所有摄像机都已应答。") \
    KORVO_TEXT(SiteReplaceOldAnswered, 10248, "%s answered: it is still there.", \
               "%s已应答：它仍在网络中。") \
    KORVO_TEXT(SiteReplaceNewMissing, 10249, "%s did not answer.", \
               "%s未应答。") \
    KORVO_TEXT(SiteReplaceNewProtected, 10250, "%s is write protected.", \
               "%s写保护。") \
    KORVO_TEXT(SiteReplaceOldUnknown, 10251, "No camera table names %s.", \
               "没有摄像机表包含%s。") \
    KORVO_TEXT(SiteReplaceCameraNotReporting, 10252, "%s does not report the new name and address.", \
               "%s未报告新的名称和地址。") \
    KORVO_TEXT(SiteReplaceRowNotNaming, 10253, "%s does not name the new camera.", \
               "%s未指向新摄像机。") \
    KORVO_TEXT(SiteReportWritten, 10254, "Site report written: %s", \
               "站点报告已写入：%s") \
    KORVO_TEXT(SiteReportNotWritten, 10255, "The site report could not be written.\nFile: %s", \
               "无法写入站点报告。\n文件：%s") \
    KORVO_TEXT(SiteReportHtmlFilter, 10256, "HTML file (*.html)", \
               "HTML文件 (*.html)") \
    KORVO_TEXT(SiteReportPdfFilter, 10257, "PDF file (*.pdf)", \
               "PDF文件 (*.pdf)") \
    KORVO_TEXT(SiteChecked, 10258, "Site check: %s", \
               "站点检查：%s")
// clang-format on
