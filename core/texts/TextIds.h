// Every text the program shows, one row each: name, number, English text,
// Chinese text (UTF-8; the English ones are plain ASCII). Rows stay in
// ascending number order. Expanding KORVO_TEXTS with a row macro makes the
// name enumeration below and the text tables in StringTable.cpp.
// 101 is the About item of the system menu; 10132 the About box's second
// line; 10157 the warning when the Language setting cannot be saved; 10158 to
// 10160 the reasons why a camera table row is not sent; 10161 and 10162 why
// the grid's text box refused a key; 10163 to 10169 the Network menu and
// what it reports, 10175 and 10176 its All cards item and the title's card
// count, 10177 and 10178 the card a listed device is behind; 10179 to
// 10258 the site as a whole (texts/SiteTextIds.h: the site check's findings,
// the site report, the Site menu, its findings dialog, camera replacement and
// report);
// 10300 to 10304 simulation: the title's and status bar's word, the Network
// menu's switch and what it says;
// 10320 to 10326 the edited rows' mark and what an Apply did with each row;
// 10340 to 10344 how a site run ended and what it did not do, a table that
// did not arrive, a controller's two different pages;
// 10400 and 10401 what Replace a camera says of spares and write-protected
// tables; 10402 to 10419 Rename ticked rows and the list filter; 10600 to
// 10611 the names a screen reader says for controls without a text of
// their own; 10612 to 10614 the wait window's progress; 10615 to 10618 a
// discovery that no device answered; 10700 to 10723 the site file in the
// window: the File menu's items, the site's details, what the status bar
// says and the refusals; 10800 to 10834 File > Import on the list pages: a
// plan's problems and the devices that did not answer; 10840 to 10880 Site >
// Commission from plan...: its dialog, question, progress and outcome; 10900
// to 10908 Edit > Undo last change; 10950 to 10999 the grouped findings, Fix
// all stale rows and Compare with handover (texts/TextIdsSiteGroups.h);
// 11000 to 11053 the handover report's sections, open items, outcomes
// and printed pages (texts/TextIdsHandover.h); 11100 to 11107 a plan's
// problems with the site it is held against (texts/TextIdsPlanSite.h).
#pragma once

#include "texts/SiteTextIds.h"
#include "texts/TextIdsSiteGroups.h"
#include "texts/TextIdsHandover.h"
#include "texts/TextIdsPlanSite.h"

// clang-format off
#define KORVO_TEXTS(KORVO_TEXT) \
    KORVO_TEXT(AboutMenuItem, 101, "&About Orvane Setup Tool...", \
               "&About Orvane Setup Tool...") \
    KORVO_TEXT(SocketsInitFailed, 103, "Windows sockets initialization failed.", \
               "Windows接口初始化失败。") \
    KORVO_TEXT(AppTitle, 10001, "Orvane Setup Tool", \
               "Orvane设置工具") \
    KORVO_TEXT(AutoIpAssignHeading, 10002, "Auto IP assign", \
               "自动IP分配") \
    KORVO_TEXT(TableCopyHeading, 10003, "Table information copy", \
               "表格信息复制") \
    KORVO_TEXT(AutoCameraAssignHeading, 10004, "Auto camera assign", \
               "自动摄像机分配") \
    KORVO_TEXT(CameraTab, 10011, "Camera", \
               "摄像机") \
    KORVO_TEXT(ControllerTab, 10012, "Controller", \
               "控制器") \
    KORVO_TEXT(CameraTableTab, 10013, "Camera Table", \
               "摄像台") \
    KORVO_TEXT(RefreshButton, 10027, "Refresh", \
               "刷新") \
    KORVO_TEXT(IpAssignButton, 10028, "IP assign", \
               "IP分配") \
    KORVO_TEXT(AutoAssignButton, 10029, "Auto assign", \
               "自动分配") \
    KORVO_TEXT(CopyButton, 10030, "Copy", \
               "复制") \
    KORVO_TEXT(ClearButton, 10031, "Clear", \
               "清除") \
    KORVO_TEXT(ApplyButton, 10032, "Apply", \
               "应用") \
    KORVO_TEXT(Name, 10041, "Name", \
               "名称") \
    KORVO_TEXT(MacAddress, 10042, "MAC address", \
               "MAC地址") \
    KORVO_TEXT(IpAddress, 10043, "IP address", \
               "IP地址") \
    KORVO_TEXT(SubnetMask, 10044, "Subnet mask", \
               "子网掩码") \
    KORVO_TEXT(MessageColumn, 10045, "Message", \
               "消息") \
    KORVO_TEXT(ControllerName, 10046, "Name", \
               "名称") \
    KORVO_TEXT(GroupNoColumn, 10047, "Group - No", \
               "群组 - 无") \
    KORVO_TEXT(CameraNameColumn, 10048, "Camera Name", \
               "摄像机名称") \
    KORVO_TEXT(GatewayAddress, 10049, "Gateway address", \
               "网关地址") \
    KORVO_TEXT(VersionColumn, 10050, "Version", \
               "版本") \
    KORVO_TEXT(CameraListLabel, 10051, "Camera List", \
               "摄像机列表") \
    KORVO_TEXT(IpAddressRange, 10052, "IP Address range", \
               "IP地址范围") \
    KORVO_TEXT(ControllerListLabel, 10053, "Controller List", \
               "控制器列表") \
    KORVO_TEXT(OkButton, 10054, "OK", \
               "确定") \
    KORVO_TEXT(CancelButton, 10055, "Cancel", \
               "取消") \
    KORVO_TEXT(FromColonLabel, 10056, "From :", \
               "从 :") \
    KORVO_TEXT(ToColonLabel, 10057, "To :", \
               "到 :") \
    KORVO_TEXT(FilterGroup, 10058, "Filter", \
               "过滤器") \
    KORVO_TEXT(FilterUnused, 10059, "Unused", \
               "不使用") \
    KORVO_TEXT(CameraNameOrder, 10060, "Camera Name order", \
               "摄像机名称顺序") \
    KORVO_TEXT(RangeLabel, 10061, "Range", \
               "范围") \
    KORVO_TEXT(RangeFrom, 10065, "From", \
               "从") \
    KORVO_TEXT(RangeTo, 10066, "To", \
               "到") \
    KORVO_TEXT(InformationCaption, 10067, "Information", \
               "信息") \
    KORVO_TEXT(MoreIpAddressesNeeded, 10101, "More IP addresses are needed to complete Auto IP assign.", \
               "需要更多IP地址才可完成自动IP分配。") \
    KORVO_TEXT(TooManyCameras, 10102, "%d cameras (more than maximum number) are detected.", \
               "检测到%d台摄像机（超出上限）。") \
    KORVO_TEXT(TooManyControllers, 10103, "%d controllers (more than maximum number) are detected.", \
               "检测到%d台控制器（超出上限）。") \
    KORVO_TEXT(ImportSucceeded, 10104, "Import was succeeded.", \
               "导入成功。") \
    KORVO_TEXT(ImportFailed, 10105, "Import was failed.", \
               "导入失败。") \
    KORVO_TEXT(GettingConfigurations, 10106, "Getting configurations.", \
               "获取配置。") \
    KORVO_TEXT(NetworkSettingNow, 10107, "Network setting now.", \
               "立即设置网络。") \
    KORVO_TEXT(ConfigurationProtected, 10108, "Configuration is protected (read only).", \
               "配置受保护（只读）。") \
    KORVO_TEXT(IpAddressConflicted, 10109, "IP address is conflicted.", \
               "IP地址冲突。") \
    KORVO_TEXT(SetupSucceeded, 10110, "Setup was succeeded.", \
               "设置成功。") \
    KORVO_TEXT(SetupFailed, 10111, "Setup was failed.", \
               "设置失败。") \
    KORVO_TEXT(ImportSameGroup, 10112, "Import was failed.\nSame \"Group\" number are set in the CSV file.", \
               "导入失败。\nCSV文件中设定了相同“群组”编号。") \
    KORVO_TEXT(ImportOver112, 10114, "Import was failed.\nMore than 112 cameras are set in the CSV file.", \
               "导入失败。\nCSV文件中设定的摄像机超过112台。") \
    KORVO_TEXT(ImportGroupFormat, 10115, "Import was failed.\nText format of \"Group\", %d, is incorrect.", \
               "导入失败。\n“群组”%d的文本格式不正确。") \
    KORVO_TEXT(ImportNameFormat, 10116, "Import was failed.\nText format of \"Camera name\", %d, is incorrect.", \
               "导入失败。\n“摄像机名称”%d的文本格式不正确。") \
    KORVO_TEXT(ImportIpFormat, 10117, "Import was failed.\nText format of \"IP address\", %d, is incorrect.", \
               "导入失败。\n“IP地址”%d的文本格式不正确。") \
    KORVO_TEXT(ImportMacFormat, 10118, "Import was failed.\nText format of \"MAC address\", %d, is incorrect.", \
               "导入失败。\n“MAC地址”%d的文本格式不正确。") \
    KORVO_TEXT(ExitDiscardsUpdates, 10120, "List includes some updates.\nAre you sure you want to exit application with canceling to apply updates?", \
               "列表包含一些更新。\n确定要取消应用更新并退出应用程序？") \
    KORVO_TEXT(RefreshDiscardsUpdates, 10121, "List includes some updates.\nAre you sure you want to refresh List with canceling to apply updates?", \
               "列表包含一些更新。\n确定要取消应用更新并刷新列表？") \
    KORVO_TEXT(SameIpAddressesSkipped, 10122, "Same IP address are assigned.\nSetup will be started except for these conflicted IP address.", \
               "分配了相同IP地址。\n设置将开始，这些冲突的IP地址除外。") \
    KORVO_TEXT(ChangeListDiscardsUpdates, 10123, "List includes some updates.\nAre you sure you want to change List with canceling to apply updates?", \
               "列表包含一些更新。\n确定要取消应用更新并更改列表？") \
    KORVO_TEXT(SettingConfigurations, 10124, "Setting configurations. Please wait.", \
               "正在设定配置。请稍候。") \
    KORVO_TEXT(GettingConfigurationsSucceeded, 10126, "Getting configurations was succeeded.", \
               "获取配置成功。") \
    KORVO_TEXT(GettingConfigurationsFailed, 10127, "Getting configurations was failed.", \
               "获取配置失败。") \
    KORVO_TEXT(UnknownCameraAssigned, 10128, "Unknown camera is assigned.", \
               "分配了未知摄像机。") \
    KORVO_TEXT(AutoIpAssignSucceeded, 10129, "Auto IP assign was succeeded.", \
               "自动IP分配成功。") \
    KORVO_TEXT(AutoIpAssignFailed, 10130, "Auto IP assign was failed.", \
               "自动IP分配失败。") \
    KORVO_TEXT(AboutVersionLine, 10131, "Orvane Setup Tool %d.%d.%d%s", \
               "Orvane设置工具%d.%d.%d%s") \
    KORVO_TEXT(AboutCopyright, 10132, "Copyright (C) 2026 Orvane", \
               "Copyright (C) 2026 Orvane") \
    KORVO_TEXT(IpRangeInvalid, 10134, "The range of IP address is invalid.", \
               "IP地址范围无效。") \
    KORVO_TEXT(TableAutoIpAssignSucceeded, 10135, "Auto IP assign was succeeded.", \
               "自动IP分配成功。") \
    KORVO_TEXT(NoControllerFound, 10136, "No controller is found.", \
               "未找到控制器。") \
    KORVO_TEXT(NameInvalid, 10137, "Name is invalid.", \
               "名称无效。") \
    KORVO_TEXT(IpAddressInvalid, 10138, "IP address is invalid.", \
               "IP地址无效。") \
    KORVO_TEXT(TableSetupSucceeded, 10139, "Setup was succeeded.", \
               "设置成功。") \
    KORVO_TEXT(TableSetupFailed, 10140, "Setup was failed.", \
               "设置失败。") \
    KORVO_TEXT(NameCharactersUnavailable, 10141, "[ : \" , (3 characters)] are unavailable for Name.", \
               "[ : \" ,（3个字符）]不可用于名称。") \
    KORVO_TEXT(ImportMaskFormat, 10142, "Import was failed.\nText format of \"Subnet mask\", %d, is incorrect.", \
               "导入失败。\n“子网掩码”%d的文本格式不正确。") \
    KORVO_TEXT(ImportInformationLess, 10144, "Import was failed.\nText format of %d, is incorrect.", \
               "导入失败。\n%d的文本格式不正确。") \
    KORVO_TEXT(ImportUnder100, 10145, "Import was failed.\nLower than 100 cameras are set in the CSV file.", \
               "导入失败。\nCSV文件中设定的摄像机少于100台。") \
    KORVO_TEXT(AutoCameraAssignSucceeded, 10146, "Auto camera assign was succeeded.", \
               "自动摄像机分配成功。") \
    KORVO_TEXT(CsvNotOpened, 10147, "CSV file could not be opened.", \
               "CSV文件无法打开。") \
    KORVO_TEXT(ExportSucceeded, 10148, "Export was succeeded.", \
               "导出成功。") \
    KORVO_TEXT(ExportFailed, 10149, "Export was failed.", \
               "导出失败。") \
    KORVO_TEXT(InvalidFileFormat, 10150, "Invalid file format.", \
               "无效的文件格式。") \
    KORVO_TEXT(SubnetMaskInvalid, 10151, "Subnet mask is invalid.", \
               "子网掩码无效。") \
    KORVO_TEXT(GatewayAddressInvalid, 10152, "Gateway address is invalid.", \
               "网关地址无效。") \
    KORVO_TEXT(ImportLineCount, 10154, "Import was failed.\n%d cameras are set in the CSV file.", \
               "导入失败。\nCSV文件中设定了%d台摄像机。") \
    KORVO_TEXT(LanguageChanged, 10155, "Language setting has been successfully changed. After restarting Orvane Setup Tool, it will be available.", \
               "已成功更改语言设定。重新启动Orvane设置工具后语言设定有效。") \
    KORVO_TEXT(LanguageNotSaved, 10157, "The language setting could not be saved.\nFile: %s", \
               "无法保存语言设置。\n文件：%s") \
    KORVO_TEXT(RowNotSentCharacter, 10158, "Not sent: this row holds a character that a setting frame cannot carry.", \
               "未发送：此行含有设置帧无法传送的字符。") \
    KORVO_TEXT(RowNotSentMacLength, 10159, "Not sent: the MAC address of this row has a wrong length.", \
               "未发送：此行的MAC地址长度不正确。") \
    KORVO_TEXT(RowNotSentTooLong, 10160, "Not sent: the IP address or the name of this row is too long.", \
               "未发送：此行的IP地址或名称过长。") \
    KORVO_TEXT(AddressCharactersOnly, 10161, "An address takes digits and dots only.", \
               "地址只能输入数字和点。") \
    KORVO_TEXT(NameBytesLimit, 10162, "A name takes up to 8 bytes; a Chinese character counts as 2.", \
               "名称最多8个字节；一个中文字符占2个字节。") \
    KORVO_TEXT(NetworkMenu, 10163, "&Network", \
               "网络(&N)") \
    KORVO_TEXT(NetworkSystemsChoice, 10164, "&System's choice", \
               "系统选择(&S)") \
    KORVO_TEXT(NetworkCardMissing, 10165, "Network card %s not found; all cards are used for this run.", \
               "未找到网卡%s；本次运行使用所有网卡。") \
    KORVO_TEXT(NetworkSendFailed, 10166, "Sending through network card %s failed.", \
               "通过网卡%s发送失败。") \
    KORVO_TEXT(NetworkCardNotUsable, 10167, "Network card %s cannot be used.", \
               "无法使用网卡%s。") \
    KORVO_TEXT(NetworkNotSaved, 10168, "The network card setting could not be saved.\nFile: %s", \
               "无法保存网卡设置。\n文件：%s") \
    KORVO_TEXT(NetworkCardGone, 10169, "%s (not found)", \
               "%s（未找到）") \
    KORVO_TEXT(CsvTooLarge, 10170, "The file is too large for a camera table file (more than 1 MB).", \
               "文件过大（超过1 MB），不是摄像机表文件。") \
    KORVO_TEXT(LogPruned, 10171, "Old connection logs were removed to keep the log folder within its limit.", \
               "为使日志文件夹不超过上限，已删除旧的连接日志。") \
    KORVO_TEXT(ReceiveErrorReopened, 10172, "A receive error occurred; the network socket was opened again.", \
               "接收出错；已重新打开网络套接字。") \
    KORVO_TEXT(ReceiveErrorRetrying, 10173, \
               "A receive error occurred and the network socket could not be opened again; retrying.", \
               "接收出错，无法重新打开网络套接字；正在重试。") \
    KORVO_TEXT(AnsweredTwice, 10174, "Two different replies for this MAC address; see the connection log.", \
               "此MAC地址收到两个不同的应答；请查看连接日志。") \
    KORVO_TEXT(NetworkAllCards, 10175, "All &cards", \
               "所有网卡(&C)") \
    KORVO_TEXT(TitleCardCount, 10176, "%d cards", \
               "%d个网卡") \
    KORVO_TEXT(DeviceCard, 10177, "Network card: %s", \
               "网卡：%s") \
    KORVO_TEXT(DeviceOnNoCard, 10178, "On no subnet of this PC's network cards: reached by broadcast only.", \
               "不在本机任何网卡的子网内：只能通过广播访问。") \
    KORVO_SITE_TEXTS(KORVO_TEXT) \
    KORVO_TEXT(AnswersConflict, 10290, "Not verified: two different answers to the setting; see the connection log.", \
               "未验证：此设置收到两个不同的应答；请查看连接日志。") \
    KORVO_TEXT(SiteReplaceAnswersConflict, 10291, "%s answered the setting twice, differently: it is not verified.", \
               "%s 对设置给出了两个不同的应答：未验证。") \
    KORVO_TEXT(SiteReplaceCameraAnsweredTwice, 10292, \
               "Two different replies came for %s in the verifying discovery: its reply is no evidence.", \
               "验证搜索中 %s 收到两个不同的应答：其应答不能作为证据。") \
    KORVO_TEXT(SimulatedDevices, 10300, "simulated devices", \
               "模拟设备") \
    KORVO_TEXT(SimulationMenuItem, 10301, "Simulated &devices", \
               "模拟设备(&D)") \
    KORVO_TEXT(SimulationOnNextStart, 10302, "Simulated devices from the next start of Orvane Setup Tool: it will send nothing to the network.", \
               "下次启动Orvane设置工具后使用模拟设备：不向网络发送任何内容。") \
    KORVO_TEXT(SimulationOffNextStart, 10303, "Real devices from the next start of Orvane Setup Tool: it will broadcast to the network it is connected to.", \
               "下次启动Orvane设置工具后使用真实设备：向所连接的网络广播。") \
    KORVO_TEXT(SimulationNotSaved, 10304, "The simulation setting could not be saved.\nFile: %s", \
               "无法保存模拟设置。\n文件：%s") \
    KORVO_TEXT(EditedRowMark, 10320, "Edited, not written.", \
               "已编辑，未写入。") \
    KORVO_TEXT(EditedRowsNotWritten, 10321, "Edited rows not written: %d.", \
               "未写入的已编辑行：%d。") \
    KORVO_TEXT(EditedRowsSummary, 10322, "Edited rows: %d written, %d not written.", \
               "已编辑的行：%d 行已写入，%d 行未写入。") \
    KORVO_TEXT(ApplyRowsSummary, 10323, "Rows sent: %d written, %d refused, %d without answer; %d not sent after a failure.", \
               "发送的行：%d 行已写入，%d 行被拒绝，%d 行无应答；失败后 %d 行未发送。") \
    KORVO_TEXT(RowNoAnswerWithin, 10324, "no answer within %d s", \
               "%d 秒内无应答") \
    KORVO_TEXT(RowRefusedWithoutNote, 10325, "Refused without a note", \
               "被拒绝，无说明") \
    KORVO_TEXT(RowNotSentAfterFailure, 10326, "Not sent: an earlier frame failed", \
               "未发送：之前的帧失败") \
    KORVO_TEXT(ReportOutcome, 10340, "Outcome", \
               "结果") \
    KORVO_TEXT(ReportNotDone, 10341, "Not done", \
               "未完成") \
    KORVO_TEXT(SiteReplaceTableMissing, 10342, "The camera table of %s did not arrive: it may name the failed camera, so nothing is sent.", \
               "未收到%s的摄像机表：该表可能包含故障摄像机，因此不发送任何内容。") \
    KORVO_TEXT(SiteTablePagesDiffer, 10343, "%s sent two different pages of its camera table.", \
               "%s发送了两份不同的摄像机表页。") \
    KORVO_TEXT(SiteTableNotWhole, 10344, "The camera table of %s did not arrive whole.", \
               "%s的摄像机表未完整收到。") \
    KORVO_TEXT(SiteReplaceNoSpare, 10400, "There is no spare camera: every camera that answered is named in a camera table.", \
               "没有备用摄像机：所有已应答的摄像机都在摄像机表中。") \
    KORVO_TEXT(SiteReplaceProtectedTables, 10401, "These controllers are write protected; their camera tables cannot be written: %s", \
               "以下控制器写保护，其摄像机表无法写入：%s") \
    KORVO_TEXT(RenameItem, 10402, "Re&name ticked rows...", \
               "重命名勾选的行(&N)...") \
    KORVO_TEXT(RenameHeading, 10403, "Rename ticked rows", \
               "重命名勾选的行") \
    KORVO_TEXT(RenamePatternLabel, 10404, "Pattern (text and a counter such as {01}):", \
               "模式（文字加计数器，如{01}）：") \
    KORVO_TEXT(RenameStepLabel, 10405, "Counter step:", \
               "计数器步长：") \
    KORVO_TEXT(RenameNewName, 10406, "New name", \
               "新名称") \
    KORVO_TEXT(RenameMalformedCounter, 10407, "A counter is written as digits in braces, such as {01}; a brace itself as {{ or }}.", \
               "计数器写作大括号中的数字，例如{01}；大括号本身写作{{或}}。") \
    KORVO_TEXT(RenameTwoCounters, 10408, "A pattern holds at most one counter.", \
               "模式最多包含一个计数器。") \
    KORVO_TEXT(RenameBelowZero, 10409, "The counter would go below 0.", \
               "计数器将小于0。") \
    KORVO_TEXT(RenameNameRule, 10410, "\"%s\" breaks the name rule: at most 8 characters of printable ASCII, without a double quote, comma or colon.", \
               "“%s”不符合名称规则：最多8个可打印ASCII字符，不含双引号、逗号或冒号。") \
    KORVO_TEXT(RenameEmpty, 10411, "Enter a pattern.", \
               "请输入模式。") \
    KORVO_TEXT(RenameHiddenKept, 10412, "%s ticked rows hidden by the filter keep their names.", \
               "被筛选隐藏的%s个勾选行保留原名称。") \
    KORVO_TEXT(FilterLabel, 10413, "&Filter:", \
               "筛选(&F)：") \
    KORVO_TEXT(FilterShown, 10414, "%s of %s rows shown", \
               "显示%s行，共%s行") \
    KORVO_TEXT(FilterHiddenTicked, 10415, "%s of %s rows shown; %s ticked rows hidden", \
               "显示%s行，共%s行；%s个勾选的行被隐藏") \
    KORVO_TEXT(FilterBoxName, 10416, "Filter the list by name, MAC address, IP address or message", \
               "按名称、MAC地址、IP地址或消息筛选列表") \
    KORVO_TEXT(RenamePatternName, 10417, "Rename pattern", \
               "重命名模式") \
    KORVO_TEXT(RenameStepName, 10418, "Counter step", \
               "计数器步长") \
    KORVO_TEXT(RenamePreviewName, 10419, "Preview of the new names", \
               "新名称预览") \
    KORVO_TEXT(AccessibleAddressPart, 10600, "%s, number %d of 4", \
               "%s，第%d段，共4段") \
    KORVO_TEXT(AccessibleIpRangeFrom, 10601, "IP address range, from", \
               "IP地址范围，从") \
    KORVO_TEXT(AccessibleIpRangeTo, 10602, "IP address range, to", \
               "IP地址范围，到") \
    KORVO_TEXT(AccessibleNameFilter, 10603, "Camera name filter", \
               "摄像机名称筛选") \
    KORVO_TEXT(AccessibleIpFilterStart, 10604, "IP address filter, from", \
               "IP地址筛选，从") \
    KORVO_TEXT(AccessibleIpFilterEnd, 10605, "IP address filter, last number", \
               "IP地址筛选，最后一段") \
    KORVO_TEXT(AccessibleCopySource, 10606, "Copy from the controller", \
               "复制来源控制器") \
    KORVO_TEXT(AccessibleCopyDestination, 10607, "Copy to the controller", \
               "复制目标控制器") \
    KORVO_TEXT(AccessibleFindingsList, 10608, "Findings", \
               "问题列表") \
    KORVO_TEXT(AccessibleFindingsFilter, 10609, "Filter of the findings", \
               "问题筛选") \
    KORVO_TEXT(AccessibleBeforeAfter, 10610, "Before and after", \
               "更改前后") \
    KORVO_TEXT(AccessiblePageTabs, 10611, "Pages", \
               "页面") \
    KORVO_TEXT(WaitAnswersSoFar, 10612, "Answers so far: %d", \
               "已应答：%d") \
    KORVO_TEXT(WaitAnswersOf, 10613, "Answers: %d of %d", \
               "已应答：%d/%d") \
    KORVO_TEXT(WaitFrameOf, 10614, "Frame %d of %d", \
               "第%d帧，共%d帧") \
    KORVO_TEXT(NothingFound, 10615, "No camera and no controller answered. Asked through: %s (to 255.255.255.255, UDP port 52380).\nUsual causes: the devices are switched off or on another network (cable, switch, VLAN); a firewall on this PC blocks the devices' UDP replies; the broadcast leaves through a VPN or virtual card instead of the devices' (Network: All cards, or the devices' card).", \
               "没有摄像机和控制器应答。询问经由：%s（发往255.255.255.255，UDP端口52380）。\n常见原因：设备未通电或在其他网络上（网线、交换机、VLAN）；本机防火墙阻止了设备的UDP应答；广播经VPN或虚拟网卡发出，而不是经设备所在的网卡（网络：所有网卡，或设备所在的网卡）。") \
    KORVO_TEXT(NothingFoundNoCard, 10616, "no network card with an IPv4 address", \
               "没有带IPv4地址的网卡") \
    KORVO_TEXT(NothingFoundSystemsChoice, 10617, "the system's choice (%s)", \
               "系统选择（%s）") \
    KORVO_TEXT(NothingFoundShort, 10618, "No device answered.", \
               "没有设备应答。") \
    KORVO_TEXT(SiteFileNewItem, 10700, "&New site...", \
               "新建站点(&N)...") \
    KORVO_TEXT(SiteFileOpenItem, 10701, "&Open site...", \
               "打开站点(&O)...") \
    KORVO_TEXT(SiteFileRecentItem, 10702, "&Recent sites", \
               "最近的站点(&R)") \
    KORVO_TEXT(SiteFileDetailsItem, 10703, "Site &details...", \
               "站点信息(&D)...") \
    KORVO_TEXT(SiteDetailsCaption, 10704, "Site details", \
               "站点信息") \
    KORVO_TEXT(SiteNewCaption, 10705, "New site", \
               "新建站点") \
    KORVO_TEXT(SiteDetailsName, 10706, "Site name:", \
               "站点名称：") \
    KORVO_TEXT(SiteDetailsCustomer, 10707, "Customer:", \
               "客户：") \
    KORVO_TEXT(SiteDetailsAddress, 10708, "Address:", \
               "地址：") \
    KORVO_TEXT(SiteDetailsCompany, 10709, "Installer's company:", \
               "安装公司：") \
    KORVO_TEXT(SiteDetailsTechnician, 10710, "Technician:", \
               "技术员：") \
    KORVO_TEXT(SiteFileFilter, 10711, "Site file (*.korvosite)", \
               "站点文件 (*.korvosite)") \
    KORVO_TEXT(SiteNotRecording, 10712, "Changes are not being recorded", \
               "更改未被记录") \
    KORVO_TEXT(SiteRecording, 10713, "Site: %s", \
               "站点：%s") \
    KORVO_TEXT(SiteFileNotFound, 10714, "%s: there is no such file.", \
               "%s：没有这个文件。") \
    KORVO_TEXT(SiteFileExists, 10715, "%s: a file of that name exists already. It was left as it is.", \
               "%s：同名文件已存在，未作改动。") \
    KORVO_TEXT(SiteFileForeign, 10716, "%s is no site file. It was left as it is.", \
               "%s 不是站点文件，未作改动。") \
    KORVO_TEXT(SiteFileNewer, 10717, "%s was written by a newer version of the tool. It was left as it is.", \
               "%s 由更新版本的工具写入，未作改动。") \
    KORVO_TEXT(SiteFileDamaged, 10718, "%s is damaged and cannot be read. It was left as it is.", \
               "%s 已损坏，无法读取，未作改动。") \
    KORVO_TEXT(SiteFileInUse, 10719, "%s is open in another window or program. Close it there first.", \
               "%s 已在另一个窗口或程序中打开，请先在那里关闭。") \
    KORVO_TEXT(SiteFileCannotWrite, 10720, "%s cannot be written.", \
               "%s 无法写入。") \
    KORVO_TEXT(SiteNoneOpen, 10721, "No site is open. Open a site file with File > Open site... or make one with File > New site....", \
               "没有打开的站点。请用 文件 > 打开站点... 打开站点文件，或用 文件 > 新建站点... 新建。") \
    KORVO_TEXT(SiteDetailsNotSaved, 10722, "The site's details could not be written to %s.", \
               "站点信息无法写入 %s。") \
    KORVO_TEXT(SiteRecentNone, 10723, "(none)", \
               "（无）") \
    KORVO_TEXT(ImportPlanProblems, 10800, "Import was failed. Nothing was loaded: the file has %s problems.", \
               "导入失败，未载入任何内容：文件有 %s 个问题。") \
    KORVO_TEXT(ImportPlanProblemCell, 10801, "Line %s, %s: %s", \
               "第 %s 行，%s：%s") \
    KORVO_TEXT(ImportPlanProblemLine, 10802, "Line %s: %s", \
               "第 %s 行：%s") \
    KORVO_TEXT(ImportPlanAsOnLine, 10803, "%s, as on line %s", \
               "%s，与第 %s 行相同") \
    KORVO_TEXT(PlanErrorEmptyFile, 10810, "the file is empty; the header line is missing", \
               "文件为空，缺少标题行") \
    KORVO_TEXT(PlanErrorNoHeader, 10811, "no header line naming a MAC Address column", \
               "没有含 MAC地址 列的标题行") \
    KORVO_TEXT(PlanErrorDuplicateColumn, 10812, "a column named twice; its list is not read", \
               "列名重复，该列表未读取") \
    KORVO_TEXT(PlanErrorUnterminatedQuote, 10813, "a quoted cell without its closing quote", \
               "带引号的单元格缺少结束引号") \
    KORVO_TEXT(PlanErrorTextAfterQuote, 10814, "text after the closing quote of a cell", \
               "单元格结束引号后还有文字") \
    KORVO_TEXT(PlanErrorExtraCells, 10815, "more cells than the header names", \
               "单元格多于标题行的列") \
    KORVO_TEXT(PlanErrorMissingMac, 10816, "the MAC address is missing", \
               "缺少MAC地址") \
    KORVO_TEXT(PlanErrorBadName, 10817, "not a name (at most 8 characters of printable ASCII, without a double quote, comma or colon)", \
               "不是有效名称（最多8个可打印ASCII字符，不含双引号、逗号或冒号）") \
    KORVO_TEXT(PlanErrorBadMac, 10818, "not a MAC address (six groups of two hexadecimal digits)", \
               "不是有效MAC地址（六组两位十六进制数）") \
    KORVO_TEXT(PlanErrorBadIpAddress, 10819, "not an IP address", \
               "不是有效IP地址") \
    KORVO_TEXT(PlanErrorBadSubnetMask, 10820, "not a subnet mask", \
               "不是有效子网掩码") \
    KORVO_TEXT(PlanErrorBadHostPart, 10821, "the IP address is the network or broadcast address of its subnet", \
               "IP地址是其子网的网络地址或广播地址") \
    KORVO_TEXT(PlanErrorBadGateway, 10822, "not a gateway address", \
               "不是有效网关地址") \
    KORVO_TEXT(PlanErrorBadController, 10823, "neither a controller's MAC address nor a name", \
               "既不是控制器的MAC地址也不是名称") \
    KORVO_TEXT(PlanErrorBadPosition, 10824, "not a position (GroupN-M or a camera number 1 to 112)", \
               "不是有效位置（GroupN-M 或摄像机编号1至112）") \
    KORVO_TEXT(PlanErrorControllerWithoutPosition, 10825, "a controller without a position", \
               "有控制器但没有位置") \
    KORVO_TEXT(PlanErrorPositionWithoutController, 10826, "a position without a controller", \
               "有位置但没有控制器") \
    KORVO_TEXT(PlanErrorDuplicateMac, 10827, "the MAC address is given twice", \
               "MAC地址重复") \
    KORVO_TEXT(PlanErrorDuplicateIp, 10828, "the IP address is given twice", \
               "IP地址重复") \
    KORVO_TEXT(PlanErrorDuplicatePosition, 10829, "a second camera at this controller's position", \
               "该控制器的此位置已有另一台摄像机") \
    KORVO_TEXT(ImportNotAnswered, 10830, "%s devices of the file did not answer; they have no row in the list:", \
               "文件中有 %s 台设备没有应答，列表中没有它们的行：") \
    KORVO_TEXT(ImportNotAnsweredRow, 10831, "Line %s: %s %s", \
               "第 %s 行：%s %s") \
    KORVO_TEXT(ImportPlanSucceeded, 10832, "Imported: %s rows edited, %s not answered.", \
               "已导入：编辑 %s 行，%s 台未应答。") \
    KORVO_TEXT(ImportMaskGatewayKept, 10833, "%s devices keep their subnet mask and gateway: they have none of their own.", \
               "%s 台设备保留其子网掩码和网关：它们没有自己的子网掩码和网关。") \
    KORVO_TEXT(ImportPlanTooLarge, 10834, "The file is too large for a list or plan file (more than 16 MB).", \
               "文件过大，不是列表或计划文件（超过16 MB）。") \
    KORVO_TEXT(CommissionItem, 10840, "Co&mmission from plan...", \
               "按计划调试(&M)...") \
    KORVO_TEXT(CommissionHeading, 10841, "Commission from plan", \
               "按计划调试") \
    KORVO_TEXT(PlanStateDone, 10842, "Done", \
               "已完成") \
    KORVO_TEXT(PlanStateToDo, 10843, "To do", \
               "待完成") \
    KORVO_TEXT(PlanStateMissing, 10844, "Missing", \
               "缺失") \
    KORVO_TEXT(PlanStateUnplanned, 10845, "Unplanned", \
               "计划外") \
    KORVO_TEXT(CommissionColumnState, 10846, "State", \
               "状态") \
    KORVO_TEXT(CommissionColumnLine, 10847, "Line", \
               "行") \
    KORVO_TEXT(CommissionColumnWhat, 10848, "What differs", \
               "差异") \
    KORVO_TEXT(CommissionDiffName, 10849, "name", \
               "名称") \
    KORVO_TEXT(CommissionDiffIp, 10850, "IP address", \
               "IP地址") \
    KORVO_TEXT(CommissionDiffMask, 10851, "subnet mask", \
               "子网掩码") \
    KORVO_TEXT(CommissionDiffGateway, 10852, "gateway", \
               "网关") \
    KORVO_TEXT(CommissionDiffTableRow, 10853, "table row %s", \
               "表格行 %s") \
    KORVO_TEXT(CommissionDiffTwice, 10854, "answered twice", \
               "应答了两次") \
    KORVO_TEXT(CommissionSpare, 10855, "spare %s answers: Replace it", \
               "备用摄像机 %s 已应答：可替换") \
    KORVO_TEXT(CommissionStateCount, 10856, "%s (%s)", \
               "%s（%s）") \
    KORVO_TEXT(CommissionButton, 10857, "Commission", \
               "调试") \
    KORVO_TEXT(CommissionReplaceButton, 10858, "Replace...", \
               "替换...") \
    KORVO_TEXT(CommissionAsk, 10859, "Send %s devices their settings and write %s table rows to %s controllers?", \
               "向 %s 台设备发送设置，并写入 %s 个表格行（共 %s 台控制器）？") \
    KORVO_TEXT(CommissionNothingToDo, 10860, "Every planned device is done: nothing is sent.", \
               "所有计划中的设备均已完成：不发送任何内容。") \
    KORVO_TEXT(CommissionProgress, 10861, "%s of %s done", \
               "已完成 %s / %s") \
    KORVO_TEXT(CommissionWritingTables, 10862, "Writing the camera tables of %s controllers...", \
               "正在写入 %s 台控制器的摄像机表格...") \
    KORVO_TEXT(CommissionVerified, 10863, "Commissioned and verified: %s of %s planned devices.", \
               "已调试并验证：计划中的 %s / %s 台设备。") \
    KORVO_TEXT(CommissionNotVerifiedHeading, 10864, "Commissioned: %s of %s planned devices verified. Not verified:", \
               "已调试：计划中的 %s / %s 台设备已验证。未验证：") \
    KORVO_TEXT(CommissionOutcomeMissing, 10865, "did not answer the verifying discovery", \
               "没有应答验证搜索") \
    KORVO_TEXT(CommissionOutcomeDiffers, 10866, "not as planned (%s)", \
               "与计划不符（%s）") \
    KORVO_TEXT(CommissionSettingRefused, 10867, "the setting was refused: %s", \
               "设置被拒绝：%s") \
    KORVO_TEXT(CommissionSettingUnanswered, 10868, "the setting was not answered", \
               "设置没有应答") \
    KORVO_TEXT(CommissionTableFailed, 10869, "its controller's table: %s", \
               "其控制器的表格：%s") \
    KORVO_TEXT(TableWriteRefused, 10870, "refused: %s", \
               "被拒绝：%s") \
    KORVO_TEXT(TableWriteUnanswered, 10871, "no answer", \
               "没有应答") \
    KORVO_TEXT(TableWriteNotSent, 10872, "could not be sent", \
               "无法发送") \
    KORVO_TEXT(TableWriteNotVerified, 10873, "two different answers: %s", \
               "两个不同的应答：%s") \
    KORVO_TEXT(TableWriteCancelled, 10874, "cancelled", \
               "已取消") \
    KORVO_TEXT(CommissionSiteProblems, 10875, "The plan cannot be held against this site; nothing was sent:", \
               "计划无法与该站点对照，未发送任何内容：") \
    KORVO_TEXT(CommissionFilterLabel, 10876, "Filter:", \
               "筛选：") \
    KORVO_TEXT(CommissionShown, 10877, "%s of %s devices shown", \
               "显示 %s / %s 台设备") \
    KORVO_TEXT(CommissionPlanProblems, 10878, "The plan was not used; nothing was sent: the file has %s problems.", \
               "未使用该计划，未发送任何内容：文件有 %s 个问题。") \
    KORVO_TEXT(CommissionVersionProblem, 10879, "Line %s: software version %s has no %s of its own; the plan's %s cannot be set", \
               "第 %s 行：软件版本 %s 没有自己的%s；无法设置计划中的 %s") \
    KORVO_TEXT(CommissionDiffSeparator, 10880, ", ", \
               "、") \
    KORVO_TEXT(UndoLastItem, 10900, "&Undo last change", \
               "撤销上次更改(&U)") \
    KORVO_TEXT(UndoNeedsSite, 10901, "Undo needs an open site: the changes to undo are in its journal. Open a site file first (File > Open site...).", \
               "撤销需要打开的站点：要撤销的更改在其日志中。请用 文件 > 打开站点... 打开站点文件。") \
    KORVO_TEXT(UndoNothing, 10902, "Nothing to undo: the site's journal holds no change that may have taken effect and is not undone yet.", \
               "没有可撤销的更改：站点日志中没有可能已生效且尚未撤销的更改。") \
    KORVO_TEXT(UndoAsk, 10903, "Undo the last change? These get their values from before it again:\n%s", \
               "撤销上次更改？以下各项将恢复更改前的值：\n%s") \
    KORVO_TEXT(UndoChangedSinceAsk, 10904, "These were changed by somebody else since the change:\n%s\nOK restores them too; Cancel sends nothing.", \
               "以下各项在更改之后已被他人修改：\n%s\n确定：也将其恢复；取消：不发送任何内容。") \
    KORVO_TEXT(UndoDone, 10905, "The last change was undone: %s restored and verified.", \
               "上次更改已撤销：%s 项已恢复并验证。") \
    KORVO_TEXT(UndoNotComplete, 10906, "The undo is not complete:\n%s", \
               "撤销未完成：\n%s") \
    KORVO_TEXT(UndoNotAnswering, 10907, "%s did not answer and was left out.", \
               "%s 未应答，已略过。") \
    KORVO_TEXT(UndoNotWritten, 10908, "The undo could not be written to the site file's journal; nothing was sent.", \
               "撤销无法写入站点文件的日志；未发送任何内容。") \
    KORVO_TEXTS_SITE_GROUPS(KORVO_TEXT) \
    KORVO_TEXTS_HANDOVER(KORVO_TEXT) \
    KORVO_TEXTS_PLAN_SITE(KORVO_TEXT)
// clang-format on

namespace korvo {

// A text by name; the value is the text's number in the tables.
enum class TextId : int {
// Row macro for the enumeration: it keeps the name and the number and drops both texts, so the row
// AppTitle, 10001 becomes "AppTitle = 10001,". The number is written out because the numbering has
// gaps (10004 is followed by 10011); counting up from the row before would give wrong values. The
// comma after the last row is allowed in an enumeration. The four parameters must keep the order
// of the rows, as in the row macro of StringTable.cpp, and both macros need changing if a row ever
// gains a column.
#define KORVO_TEXT_ID(name, number, english, chinese) name = number,
    // The macro's name is passed in and applied to every row, so a name exists here exactly when
    // its two texts exist in the tables. A name used twice fails to compile here, while a number
    // used twice would pass as a second name for one value; the static_assert in StringTable.cpp
    // catches that. When adding a row, keep a backslash on every row but the last. A // comment
    // between rows would swallow the rows after it, because lines are joined before comments are
    // removed.
    KORVO_TEXTS(KORVO_TEXT_ID)
#undef KORVO_TEXT_ID
};

// Number of a text, as the tables and the logs show it.
constexpr int TextNumber(TextId id)
{
    // The enumeration is scoped and does not turn into an int by itself, so this cast is the step
    // from a name to the number the tables are searched by: TextId::AppTitle gives 10001. Its
    // underlying type is int, so no value is cut. LoadText(TextId) uses it to reach the overload
    // that takes a number; passing the name on unchanged would select the TextId overload again
    // and recurse without end.
    return static_cast<int>(id);
}

}  // namespace korvo
