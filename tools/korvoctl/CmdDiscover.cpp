// korvoctl discover: one network inquiry, the devices that answer as a table, CSV or JSON.
#include "tools/korvoctl/CtlSubcommands.h"

#include <optional>
#include <string>

#include "platform/fs/ReplaceFile.h"
#include "platform/process/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

CommandOutcome RunDiscover(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    if (!Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) || !options.positional.empty()) {
        io.err << "korvoctl discover: " << (error.empty() ? "unexpected argument " + options.positional[0] : error)
               << "\n";
        return CommandOutcome::BadInput;
    }
    const std::string formatText = Value(options, "--format");
    const std::optional<OutputFormat> format = formatText.empty() ? OutputFormat::Table : ParseOutputFormat(formatText);
    if (!format) {
        io.err << "korvoctl discover: --format: \"" << formatText << "\" is not table, csv or json\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    // The output file's folder is checked before anything is sent; an
    // existing file stays as it is until the whole new list replaces it.
    const std::string path = Value(options, "--out");
    if (!path.empty() && !platform::CanCreateBeside(path, error)) {
        io.err << "korvoctl discover: --out: " << path << ": cannot be written: " << error << "; nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "discover", io)) {
        return CommandOutcome::Network;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "discover");
    }
    const auto cameras = station.Cameras();
    const auto controllers = station.Controllers();
    std::string text;
    switch (*format) {
    case OutputFormat::Csv:
        text = DiscoveryCsv(cameras, controllers);
        break;
    case OutputFormat::Json:
        text = DiscoveryJson(cameras, controllers);
        break;
    case OutputFormat::Table:
        // A file is as wide as output that is no terminal.
        text = DiscoveryTable(cameras, controllers,
                              path.empty() || Flag(options, "--wide") ? OutputColumns(options) : kPlainOutputColumns);
        break;
    }
    if (path.empty()) {
        io.out << text;
    } else if (!WriteFile(path, text, error)) {
        io.err << "korvoctl discover: " << error << "\n";
        return CommandOutcome::BadInput;
    }
    return CommandOutcome::Done;
}

}  // namespace korvo::ctl
