// A site file's record for the handover report's tests: two visits of the
// sound site (SiteFixture.h), each with its journal entries, and the site
// as found in the second visit.
#pragma once

#include <string>

#include "site/SiteReport.h"
#include "tests/core/site/SiteFixture.h"

namespace korvotest {

inline korvo::JournalEntry SettingsEntry(std::int64_t visit, const std::string& mac, const std::string& nameBefore,
                                         const std::string& nameAfter, korvo::JournalOutcome outcome,
                                         const std::string& note = {})
{
    korvo::JournalEntry e;
    e.visit = visit;
    e.intent.kind = korvo::JournalChangeKind::DeviceSettings;
    e.intent.device = mac;
    e.intent.before = {nameBefore, "10.231.0.12", "255.255.255.0", "0.0.0.0", mac};
    e.intent.after = {nameAfter, "10.231.0.22", "255.255.255.0", "10.231.0.254", mac};
    e.sent = "2026-12-1" + std::to_string(visit) + " 10:0" + std::to_string(visit) + ":00";
    e.outcome = outcome;
    e.note = note;
    return e;
}

inline korvo::JournalEntry RowEntry(std::int64_t visit, const std::string& controller, int tableIndex,
                                    const std::string& cameraBefore, const std::string& cameraAfter,
                                    korvo::JournalOutcome outcome, const std::string& note = {})
{
    korvo::JournalEntry e;
    e.visit = visit;
    e.intent.kind = korvo::JournalChangeKind::TableRow;
    e.intent.device = controller;
    e.intent.tableIndex = tableIndex;
    e.intent.before = {"OLD", "10.231.0.31", "", "", cameraBefore};
    e.intent.after = {"NEW", "10.231.0.32", "", "", cameraAfter};
    e.sent = "2026-12-1" + std::to_string(visit) + " 11:00:00";
    e.outcome = outcome;
    e.note = note;
    return e;
}

inline korvo::SiteReportRecord TwoVisits()
{
    korvo::SiteReportRecord record;
    record.open = true;
    record.details = {"Harbour Hall", "City of Lenmar", "1 Quay Road", "Vantel Installations", "Mira Oster"};
    record.visits = {{1, "2026-12-11 09:00:00", "2026-12-11 17:00:00", "LAPTOP-A", "eth0 10.231.0.1"},
                     {2, "2026-12-12 09:00:00", "", "LAPTOP-B", "eth0 10.231.0.1"}};
    record.visit = 2;
    record.hasAsFound = true;
    const korvo::SiteInput site = SoundSite();
    record.asFound.visit = 2;
    record.asFound.cameras = site.cameras;
    record.asFound.controllers = site.controllers;
    record.asFound.tables = {{site.tables[0].controllerMac, site.tables[0].rows}};
    return record;
}

}  // namespace korvotest
