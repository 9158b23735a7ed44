// The problems of a plan that the site it is held against cannot take (a
// controller that did not answer or is named twice, a table that did not
// arrive, a position the table lacks, a write-protected device, two cameras
// on one table row): numbers 11100 to 11107. Each starts with the plan's
// line. Rows as in texts/TextIds.h (name, number, English, Chinese);
// KORVO_TEXTS takes them last, so they keep the tables' ascending order.
#pragma once

// clang-format off
#define KORVO_TEXTS_PLAN_SITE(KORVO_TEXT) \
    KORVO_TEXT(PlanSiteLineController, 11100, "line %s, Controller \"%s\"", \
               "第 %s 行，控制器“%s”") \
    KORVO_TEXT(PlanSiteControllerNotFound, 11101, "%s: no controller answered with this MAC address or name", \
               "%s：没有控制器以此MAC地址或名称应答") \
    KORVO_TEXT(PlanSiteControllerAmbiguous, 11102, "%s: several controllers answered with this name; name it by its MAC address", \
               "%s：有多个控制器以此名称应答；请用其MAC地址指定") \
    KORVO_TEXT(PlanSiteTableNotRead, 11103, "%s: its camera table did not arrive, so position %s cannot be compared", \
               "%s：未收到其摄像机表，无法比较位置 %s") \
    KORVO_TEXT(PlanSitePositionNotInTable, 11104, "%s: its table has no position %s", \
               "%s：其表格没有位置 %s") \
    KORVO_TEXT(PlanSiteDeviceWriteProtected, 11105, "line %s: the device is write protected and its settings differ", \
               "第 %s 行：该设备受写保护，且其设置不同") \
    KORVO_TEXT(PlanSiteControllerWriteProtected, 11106, "%s: the controller is write protected and the row at %s differs", \
               "%s：该控制器受写保护，且位置 %s 的行不同") \
    KORVO_TEXT(PlanSiteSameTableRow, 11107, "%s, Position %s: the table row of the camera on line %s", \
               "%s，位置 %s：与第 %s 行的摄像机是同一表格行")
// clang-format on
