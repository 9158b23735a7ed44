// korvoctl site new FILE --name NAME [...] and korvoctl site show FILE: the
// site file made with the site's details, and its visits and journal shown
// as text, JSON or CSV (the journal as a spreadsheet).
#include <memory>
#include <string>

#include "sitefile/SiteFile.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlSiteFileText.h"
#include "tools/korvoctl/CtlSiteRecord.h"
#include "tools/korvoctl/CtlSubcommands.h"

namespace korvo::ctl {

CommandOutcome RunSiteNew(const Options& options, Io& io)
{
    if (options.positional.size() != 1) {
        io.err << "korvoctl site new: one site file, please (korvoctl site new FILE --name NAME)\n";
        return CommandOutcome::BadInput;
    }
    SiteDetails details;
    details.siteName = Value(options, "--name");
    details.customer = Value(options, "--customer");
    details.address = Value(options, "--address");
    details.company = Value(options, "--company");
    details.technician = Value(options, "--technician");
    if (details.siteName.empty()) {
        io.err << "korvoctl site new: --name NAME is needed (the site's name)\n";
        return CommandOutcome::BadInput;
    }
    const std::string& path = options.positional[0];
    SiteFileError error = SiteFileError::None;
    if (SiteFile::Create(path, details, error) == nullptr) {
        io.err << "korvoctl site new: " << ShownUtf8Text(path) << ": " << SiteFileRefusalText(error) << "\n";
        return CommandOutcome::BadInput;
    }
    io.out << "korvoctl site new: " << ShownUtf8Text(path) << ": site \"" << ShownUtf8Text(details.siteName)
           << "\" made\n";
    return CommandOutcome::Done;
}

CommandOutcome RunSiteShow(const Options& options, Io& io)
{
    if (options.positional.size() != 1) {
        io.err << "korvoctl site show: one site file, please (korvoctl site show FILE)\n";
        return CommandOutcome::BadInput;
    }
    const std::string formatText = Value(options, "--format");
    const std::optional<OutputFormat> format = formatText.empty() ? OutputFormat::Table : ParseOutputFormat(formatText);
    if (!format) {
        io.err << "korvoctl site show: --format: table, csv or json\n";
        return CommandOutcome::BadInput;
    }
    const std::string& path = options.positional[0];
    SiteFileError error = SiteFileError::None;
    std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
    if (file == nullptr) {
        io.err << "korvoctl site show: " << ShownUtf8Text(path) << ": " << SiteFileRefusalText(error) << "\n";
        return CommandOutcome::BadInput;
    }
    const SiteSummary summary = file->Summary();
    const std::vector<SiteVisit> visits = file->Visits();
    const std::vector<JournalEntry> journal = file->Journal();
    const std::vector<KeptPlan> plans = file->Plans();
    switch (*format) {
    case OutputFormat::Table:
        io.out << SiteFileText(summary, visits, journal, plans);
        break;
    case OutputFormat::Json:
        io.out << SiteFileJson(summary, visits, journal, plans);
        break;
    case OutputFormat::Csv:
        io.out << JournalCsv(journal);
        break;
    }
    return CommandOutcome::Done;
}

}  // namespace korvo::ctl
