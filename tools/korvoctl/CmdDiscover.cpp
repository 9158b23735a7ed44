// korvoctl discover: one network inquiry, the devices that answer as a table, CSV or JSON.
#include "tools/korvoctl/CtlSubcommands.h"

#include <optional>
#include <string>

#include "platform/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

int RunDiscover(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    if (!Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) || !options.positional.empty()) {
        io.err << "korvoctl discover: " << (error.empty() ? "unexpected argument " + options.positional[0] : error)
               << "\n";
        return kExitBadInput;
    }
    const std::string formatText = Value(options, "--format");
    const std::optional<OutputFormat> format = formatText.empty() ? OutputFormat::Table : ParseOutputFormat(formatText);
    if (!format) {
        io.err << "korvoctl discover: --format: \"" << formatText << "\" is not table, csv or json\n";
        return kExitBadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return kExitBadInput;
    }
    CCtlStation station;
    if (!OpenAndDiscover(station, options, listen, "discover", io)) {
        return kExitNetwork;
    }
    if (platform::Interrupted()) {
        return InterruptedExit(io, "discover");
    }
    const auto cameras = station.Cameras();
    const auto controllers = station.Controllers();
    switch (*format) {
    case OutputFormat::Csv:
        io.out << DiscoveryCsv(cameras, controllers);
        break;
    case OutputFormat::Json:
        io.out << DiscoveryJson(cameras, controllers);
        break;
    case OutputFormat::Table:
        io.out << DiscoveryTable(cameras, controllers, OutputColumns(options));
        break;
    }
    return kExitOk;
}

}  // namespace korvo::ctl
