// site_file_bench: opening a site file of many visits and journal rows and
// reading its summary, the visits and the journal, as the window's title,
// Site details and korvoctl site show do; median and spread of the rounds.
// Usage: site_file_bench [--visits N] [--changes N] [--rounds N] [FOLDER]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/FilePath.h"
#include "sitefile/SiteFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int visits = 20;
    int changes = 10000;
    int rounds = 20;
    std::string folder = std::filesystem::temp_directory_path().string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--visits" && i + 1 < argc)
            visits = std::atoi(argv[++i]);
        else if (a == "--changes" && i + 1 < argc)
            changes = std::atoi(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else
            folder = a;
    }
    if (visits < 1 || changes < 0 || rounds < 1) {
        std::fprintf(stderr, "site_file_bench: bad arguments\n");
        return 2;
    }
    const std::string path = folder + "/site_file_bench.korvosite";
    std::error_code ec;
    std::filesystem::remove(platform::PathFromUtf8(path), ec);
    korvo::SiteFileError error = korvo::SiteFileError::None;
    {
        std::unique_ptr<korvo::SiteFile> file =
            korvo::SiteFile::Create(path, {"Bench site", "Customer", "Address", "Company", "Technician"}, error);
        if (file == nullptr) {
            std::fprintf(stderr, "site_file_bench: %s: %s\n", path.c_str(), korvo::SiteFileErrorName(error));
            return 1;
        }
        // The changes of each visit in batches of 112, as an Apply of a
        // full site sends them.
        const int perVisit = changes / visits;
        for (int v = 0; v < visits; ++v) {
            const std::int64_t visit = file->BeginVisit("2027-01-04 09:00:00", "BENCH-PC", "eth0 10.231.0.1");
            for (int done = 0; done < perVisit;) {
                std::vector<korvo::JournalIntent> batch;
                for (int k = 0; k < 112 && done < perVisit; ++k, ++done) {
                    char mac[18];
                    std::snprintf(mac, sizeof mac, "02-4B-56-00-%02X-%02X", (k >> 8) & 0xFF, k & 0xFF);
                    batch.push_back({korvo::JournalChangeKind::DeviceSettings, mac, -1,
                                     {"CAM", "192.168.1.10", "255.255.0.0", "192.168.0.1", ""},
                                     {"LOBBY-01", "192.168.2.10", "255.255.0.0", "192.168.0.1", ""}});
                }
                const std::vector<std::int64_t> ids = file->RecordIntents(visit, file->NewBatch(), batch, "t");
                std::vector<korvo::SiteFile::Outcome> outcomes;
                for (std::int64_t id : ids)
                    outcomes.push_back({id, korvo::JournalOutcome::Verified, ""});
                if (!file->RecordOutcomes(outcomes, "t")) {
                    std::fprintf(stderr, "site_file_bench: outcomes not written\n");
                    return 1;
                }
            }
            file->EndVisit(visit, "2027-01-04 17:00:00");
        }
    }
    std::vector<double> ms;
    std::size_t seen = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        std::unique_ptr<korvo::SiteFile> file = korvo::SiteFile::Open(path, error);
        if (file == nullptr) {
            std::fprintf(stderr, "site_file_bench: open: %s\n", korvo::SiteFileErrorName(error));
            return 1;
        }
        const korvo::SiteSummary summary = file->Summary();
        const std::size_t shownVisits = file->Visits().size();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        seen = summary.changes + shownVisits;
        if (summary.visits != static_cast<std::size_t>(visits)) {
            std::fprintf(stderr, "site_file_bench: %zu visits read back, %d written\n", summary.visits, visits);
            return 1;
        }
    }
    std::vector<double> journalMs;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        std::unique_ptr<korvo::SiteFile> file = korvo::SiteFile::Open(path, error);
        const std::size_t rows = file != nullptr ? file->Journal().size() : 0;
        journalMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (rows != static_cast<std::size_t>(changes / visits * visits)) {
            std::fprintf(stderr, "site_file_bench: %zu journal rows read back\n", rows);
            return 1;
        }
    }
    std::printf("site file: %d visits, %d changes (%zu read back), %d rounds\n", visits, changes / visits * visits,
                seen - static_cast<std::size_t>(visits), rounds);
    std::printf("site file: open + summary + visits  median %.2f ms (from %.2f to %.2f)\n", Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    std::printf("site file: open + whole journal     median %.2f ms (from %.2f to %.2f)\n", Median(journalMs),
                *std::min_element(journalMs.begin(), journalMs.end()),
                *std::max_element(journalMs.begin(), journalMs.end()));
    std::filesystem::remove(platform::PathFromUtf8(path), ec);
    return 0;
}
