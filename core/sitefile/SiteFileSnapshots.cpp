// The site file's snapshots: the devices and tables as found and as left.
#include "model/DottedAddress.h"
#include "sitefile/SiteFile.h"
#include "sitefile/SiteFileDatabase.h"

namespace korvo {

using sitefile_detail::SnapshotKindName;
using sitefile_detail::Statement;
using sitefile_detail::Transaction;

namespace {

void ReadDevice(const Statement& s, int first, DeviceRecord& d)
{
    d.mac = s.Column(first);
    d.name = s.Column(first + 1);
    d.ip = AddressFromText(s.Column(first + 2));
    d.mask = AddressFromText(s.Column(first + 3));
    d.gateway = AddressFromText(s.Column(first + 4));
    d.model = s.Column(first + 5);
    d.version = s.Column(first + 6);
    d.writable = static_cast<std::uint8_t>(s.IntColumn(first + 7));
    d.state = static_cast<DeviceStatus>(s.IntColumn(first + 8));
    d.message = s.Column(first + 9);
}


}  // namespace

bool SiteFile::SaveSnapshot(const SiteSnapshot& snapshot)
{
    sqlite3* db = m_impl->db;
    Transaction t(db);
    if (!t.Open())
        return false;
    if (snapshot.kind == SnapshotKind::AsFound) {
        Statement found(db, "SELECT 1 FROM snapshot WHERE visit = ? AND kind = ?");
        found.Int(1, snapshot.visit);
        found.Text(2, SnapshotKindName(snapshot.kind));
        if (found.Step() == SQLITE_ROW)
            return false;  // a visit keeps what it found first
    } else {
        Statement drop(db, "DELETE FROM snapshot WHERE visit = ? AND kind = ?");
        drop.Int(1, snapshot.visit);
        drop.Text(2, SnapshotKindName(snapshot.kind));
        if (!drop.Run())
            return false;
    }
    Statement head(db, "INSERT INTO snapshot(visit, kind, taken) VALUES (?, ?, ?)");
    head.Int(1, snapshot.visit);
    head.Text(2, SnapshotKindName(snapshot.kind));
    head.Text(3, snapshot.taken);
    if (!head.Run())
        return false;
    const std::int64_t id = sqlite3_last_insert_rowid(db);
    Statement device(db, "INSERT INTO snapshot_device(snapshot, role, position, mac, name, ip, mask, gateway, model,"
                         " version, writable, state, message) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const auto putDevices = [&](const std::vector<DeviceRecord>& devices, const char* role) {
        for (std::size_t k = 0; k < devices.size(); ++k) {
            const DeviceRecord& d = devices[k];
            device.Reset();
            device.Int(1, id);
            device.Text(2, role);
            device.Int(3, static_cast<std::int64_t>(k));
            device.Bytes(4, d.mac);
            device.Bytes(5, d.name);
            device.Text(6, AddressText(d.ip));
            device.Text(7, AddressText(d.mask));
            device.Text(8, AddressText(d.gateway));
            device.Bytes(9, d.model);
            device.Bytes(10, d.version);
            device.Int(11, d.writable);
            device.Int(12, d.state);
            device.Bytes(13, d.message);
            if (!device.Run())
                return false;
        }
        return true;
    };
    if (!putDevices(snapshot.cameras, "camera") || !putDevices(snapshot.controllers, "controller"))
        return false;
    Statement row(db, "INSERT INTO snapshot_row(snapshot, controller, position, table_index, flag, number, mac, ip,"
                      " mask, name, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const SnapshotTable& table : snapshot.tables) {
        for (std::size_t k = 0; k < table.rows.size(); ++k) {
            const CameraTableEntry& r = table.rows[k];
            row.Reset();
            row.Int(1, id);
            row.Bytes(2, table.controllerMac);
            row.Int(3, static_cast<std::int64_t>(k));
            row.Int(4, r.tableIndex);
            row.Int(5, r.flag);
            row.Int(6, r.number);
            row.Bytes(7, r.mac);
            row.Text(8, AddressText(r.ip));
            row.Text(9, AddressText(r.mask));
            row.Bytes(10, r.name);
            row.Int(11, r.state);
            if (!row.Run())
                return false;
        }
    }
    return t.Commit();
}

bool SiteFile::Snapshot(std::int64_t visit, SnapshotKind kind, SiteSnapshot& out) const
{
    sqlite3* db = m_impl->db;
    Statement head(db, "SELECT id, taken FROM snapshot WHERE visit = ? AND kind = ?");
    head.Int(1, visit);
    head.Text(2, SnapshotKindName(kind));
    if (head.Step() != SQLITE_ROW)
        return false;
    const std::int64_t id = head.IntColumn(0);
    out = SiteSnapshot{};
    out.visit = visit;
    out.kind = kind;
    out.taken = head.Column(1);
    Statement device(db, "SELECT role, mac, name, ip, mask, gateway, model, version, writable, state, message"
                         " FROM snapshot_device WHERE snapshot = ? ORDER BY role, position");
    device.Int(1, id);
    while (device.Step() == SQLITE_ROW) {
        DeviceRecord d;
        ReadDevice(device, 1, d);
        std::vector<DeviceRecord>& list = device.Column(0) == "camera" ? out.cameras : out.controllers;
        d.index = static_cast<std::int32_t>(list.size());
        list.push_back(std::move(d));
    }
    Statement row(db, "SELECT controller, table_index, flag, number, mac, ip, mask, name, state FROM snapshot_row"
                      " WHERE snapshot = ? ORDER BY rowid");
    row.Int(1, id);
    while (row.Step() == SQLITE_ROW) {
        const std::string controller = row.Column(0);
        if (out.tables.empty() || out.tables.back().controllerMac != controller)
            out.tables.push_back({controller, {}});
        CameraTableEntry r;
        r.tableIndex = static_cast<std::int32_t>(row.IntColumn(1));
        r.flag = static_cast<std::uint8_t>(row.IntColumn(2));
        r.number = static_cast<std::uint8_t>(row.IntColumn(3));
        r.mac = row.Column(4);
        r.ip = AddressFromText(row.Column(5));
        r.mask = AddressFromText(row.Column(6));
        r.name = row.Column(7);
        r.state = static_cast<DeviceStatus>(row.IntColumn(8));
        out.tables.back().rows.push_back(std::move(r));
    }
    return true;
}

bool SiteFile::LastAsLeft(SiteSnapshot& out) const
{
    Statement s(m_impl->db, "SELECT visit FROM snapshot WHERE kind = ? ORDER BY visit DESC LIMIT 1");
    s.Text(1, SnapshotKindName(SnapshotKind::AsLeft));
    if (s.Step() != SQLITE_ROW)
        return false;
    return Snapshot(s.IntColumn(0), SnapshotKind::AsLeft, out);
}


}  // namespace korvo
