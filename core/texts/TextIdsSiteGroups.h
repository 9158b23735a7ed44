// The texts of the grouped findings (one finding for one cause, with the
// devices it concerns), Fix all stale rows and Compare with handover:
// numbers 10950 to 10999. Rows as in texts/TextIds.h (name, number,
// English, Chinese); KORVO_TEXTS takes them after its own, so they keep
// the tables' ascending order.
#pragma once

// clang-format off
#define KORVO_TEXTS_SITE_GROUPS(KORVO_TEXT) \
    KORVO_TEXT(GroupOutsidePcSubnets, 10950, "%s devices in %s are on no subnet of this PC's network cards: reached by broadcast only.", \
               "%s台设备（%s）不在本机任何网卡的子网内：只能通过广播访问。") \
    KORVO_TEXT(GroupOutsidePcSubnetsFix, 10951, "Give a network card of this PC the address %s and mask %s: it is then on their subnet.", \
               "将本机一个网卡的地址设为%s、子网掩码设为%s：该网卡即在这些设备的子网内。") \
    KORVO_TEXT(GroupTableAddressStale, 10952, "Camera %s answered at %s, but %s camera table rows still hold its old address %s: %s.", \
               "摄像机%s在%s应答，但仍有%s个摄像机表行保存其旧地址%s：%s。") \
    KORVO_TEXT(GroupTableAddressStaleFix, 10953, "Write %s into these rows: Fix all stale rows (korvoctl check --fix-stale) rewrites every stale row.", \
               "将这些行改写为%s：“修正所有过期行”（korvoctl check --fix-stale）改写所有过期行。") \
    KORVO_TEXT(GroupTableCameraMissing, 10954, "Camera %s did not answer; %s camera table rows name it: %s.", \
               "摄像机%s没有应答；有%s个摄像机表行指定它：%s。") \
    KORVO_TEXT(GroupNameDiffers, 10955, "Camera %s calls itself \"%s\", but %s camera table rows name it otherwise: %s.", \
               "摄像机%s自身的名称为\"%s\"，但有%s个摄像机表行使用其他名称：%s。") \
    KORVO_TEXT(GroupCameraOtherSubnet, 10956, "%s: %s camera table rows are outside the controller's subnet %s: %s.", \
               "%s：有%s个摄像机表行不在控制器的子网%s内：%s。") \
    KORVO_TEXT(GroupCameraUnassigned, 10957, "%s cameras are in no controller's camera table: %s.", \
               "%s台摄像机不在任何控制器的摄像机表中：%s。") \
    KORVO_TEXT(GroupGatewayOutsideSubnet, 10958, "%s devices have gateway %s outside their subnet %s: %s.", \
               "%s台设备的网关%s不在其子网%s内：%s。") \
    KORVO_TEXT(GroupRowsColumn, 10959, "Rows", \
               "行") \
    KORVO_TEXT(SiteFixStaleButton, 10960, "Fix all &stale rows", \
               "修正所有过期行(&S)") \
    KORVO_TEXT(SiteFixStaleAsk, 10961, "Rewrite %s stale camera table rows of %s controllers to the addresses their cameras answer at now?", \
               "将%s个过期摄像机表行（%s个控制器）改写为其摄像机当前应答的地址吗？") \
    KORVO_TEXT(SiteFixStaleNone, 10962, "No camera table row holds a stale address.", \
               "没有摄像机表行保存过期地址。") \
    KORVO_TEXT(SiteFixStaleVerified, 10963, "The stale rows were rewritten, and a fresh reading shows every one: %s rows of %s controllers.", \
               "过期行已改写，重新读取显示全部正确：%s行，%s个控制器。") \
    KORVO_TEXT(SiteFixStaleNotVerified, 10964, "The stale rows are not verified:\n%s", \
               "过期行未经验证：\n%s") \
    KORVO_TEXT(SiteFixStaleNotWritten, 10965, "The camera table of %s was not written; the rows of the controllers after it were not sent.", \
               "%s的摄像机表未写入；其后控制器的行未发送。") \
    KORVO_TEXT(SiteFixStaleWriteProtected, 10966, "%s is write protected: its stale rows cannot be rewritten; nothing was sent.", \
               "%s处于写保护状态：其过期行无法改写；未发送任何内容。") \
    KORVO_TEXT(SiteFixStaleRowNotRewritten, 10967, "%s %s does not hold %s.", \
               "%s的%s未保存%s。") \
    KORVO_TEXT(SiteCompareItem, 10970, "Compare with &handover...", \
               "与交接比较(&H)...") \
    KORVO_TEXT(SiteCompareCaption, 10971, "Compare with handover", \
               "与交接比较") \
    KORVO_TEXT(SiteCompareAgainst, 10972, "The site now against the handover of %s; differences: %s.", \
               "现场当前状态与%s的交接相比，不同之处：%s处。") \
    KORVO_TEXT(SiteCompareSame, 10973, "The site now against the handover of %s: no differences.", \
               "现场当前状态与%s的交接相比：没有不同。") \
    KORVO_TEXT(SiteCompareNoHandover, 10974, "%s holds no handover yet: a site report written while the site is open keeps one.", \
               "%s尚未保存交接：在站点打开时写入现场报告即保存交接。") \
    KORVO_TEXT(SiteCompareKindColumn, 10975, "Change", \
               "变化") \
    KORVO_TEXT(SiteCompareDeviceColumn, 10976, "Device", \
               "设备") \
    KORVO_TEXT(SiteCompareFieldColumn, 10977, "What", \
               "项目") \
    KORVO_TEXT(SiteCompareBeforeColumn, 10978, "At the handover", \
               "交接时") \
    KORVO_TEXT(SiteCompareAfterColumn, 10979, "Now", \
               "当前") \
    KORVO_TEXT(SiteCompareAdded, 10980, "Added", \
               "新增") \
    KORVO_TEXT(SiteCompareGone, 10981, "Gone", \
               "消失") \
    KORVO_TEXT(SiteCompareMoved, 10982, "Moved", \
               "地址变更") \
    KORVO_TEXT(SiteCompareReplaced, 10983, "Replaced", \
               "已替换") \
    KORVO_TEXT(SiteCompareSettingChanged, 10984, "Setting changed", \
               "设置变更") \
    KORVO_TEXT(SiteCompareRowChanged, 10985, "Table row changed", \
               "表行变更") \
    KORVO_TEXT(SiteCompareTableNotRead, 10986, "Table not read", \
               "表未读取")
// clang-format on
