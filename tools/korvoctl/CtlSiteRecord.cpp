#include "tools/korvoctl/CtlSiteRecord.h"

#include <ctime>

#include "model/DottedAddress.h"
#include "platform/process/ComputerName.h"
#include "platform/text/LocalTime.h"
#include "platform/net/NetworkCards.h"
#include "protocol/NetworkCardChoice.h"
#include "tools/korvoctl/CtlFormat.h"

namespace korvo::ctl {

std::string SiteFileTime()
{
    std::tm local{};
    if (!platform::LocalTime(std::time(nullptr), local))
        return std::string();
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

SiteSnapshot SnapshotOf(const SiteInput& site, SnapshotKind kind, std::int64_t visit)
{
    SiteSnapshot snapshot;
    snapshot.visit = visit;
    snapshot.kind = kind;
    snapshot.taken = SiteFileTime();
    snapshot.cameras = site.cameras;
    snapshot.controllers = site.controllers;
    for (const SiteTable& table : site.tables)
        snapshot.tables.push_back({table.controllerMac, table.rows});
    return snapshot;
}

const char* SiteFileRefusalText(SiteFileError error)
{
    switch (error) {
    case SiteFileError::NotFound:
        return "no such file (korvoctl site new makes one)";
    case SiteFileError::AlreadyExists:
        return "a file of that name exists already (it was left as it is)";
    case SiteFileError::NotASiteFile:
        return "is no site file (it was left as it is)";
    case SiteFileError::NewerVersion:
        return "was written by a newer version of the tool (it was left as it is)";
    case SiteFileError::Damaged:
        return "is damaged and cannot be read (it was left as it is)";
    case SiteFileError::InUse:
        return "is open in another window or program; close it there first";
    case SiteFileError::CannotWrite:
        return "cannot be written";
    case SiteFileError::None:
        break;
    }
    return "cannot be opened";
}

std::string CardsText(const std::vector<platform::NetworkCard>& cards)
{
    std::string text;
    for (const platform::NetworkCard& card : cards) {
        if (!text.empty())
            text += ", ";
        const std::uint32_t a = card.address;
        text += card.name + " " + AddressText({static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16),
                                               static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)});
    }
    return text;
}

CSiteRecord::~CSiteRecord()
{
    if (m_file != nullptr && m_visit != 0)
        m_file->EndVisit(m_visit, SiteFileTime());
}

bool CSiteRecord::Open(const std::string& path, const char* command, const std::string& cards, Io& io)
{
    SiteFileError error = SiteFileError::None;
    m_file = SiteFile::Open(path, error);
    if (m_file == nullptr) {
        io.err << "korvoctl " << command << ": --site-file: " << ShownUtf8Text(path) << ": "
               << SiteFileRefusalText(error) << "; nothing was sent\n";
        return false;
    }
    m_visit = m_file->BeginVisit(SiteFileTime(), platform::ComputerName(), cards);
    if (m_visit == 0) {
        io.err << "korvoctl " << command << ": --site-file: " << ShownUtf8Text(path)
               << ": cannot be written; nothing was sent\n";
        m_file.reset();
        return false;
    }
    return true;
}

bool CSiteRecord::Keep(const SiteInput& site, SnapshotKind kind, const char* command, Io& io)
{
    if (m_file == nullptr)
        return true;
    const SiteSnapshot snapshot = SnapshotOf(site, kind, m_visit);
    SiteSnapshot already;
    if (kind == SnapshotKind::AsFound && m_file->Snapshot(m_visit, kind, already))
        return true;  // the visit keeps what it found first
    if (!m_file->SaveSnapshot(snapshot)) {
        io.err << "korvoctl " << command << ": --site-file: the "
               << (kind == SnapshotKind::AsFound ? "as-found" : "as-left") << " state could not be written\n";
        return false;
    }
    return true;
}

bool CSiteRecord::KeepPlan(const std::string& bytes, const std::string& file, const char* command, Io& io)
{
    if (m_file == nullptr)
        return true;
    if (m_file->KeepPlan(m_visit, file, bytes, SiteFileTime()) == 0) {
        io.err << "korvoctl " << command << ": --site-file: the plan could not be written\n";
        return false;
    }
    return true;
}

bool OpenSiteRecord(const Options& options, const char* command, CSiteRecord& record, Io& io)
{
    const std::string path = Value(options, "--site-file");
    if (path.empty())
        return true;
    return record.Open(path, command, CardsText(CardsInUse(InterfaceChoice(options), platform::ListNetworkCards())),
                       io);
}

}  // namespace korvo::ctl
