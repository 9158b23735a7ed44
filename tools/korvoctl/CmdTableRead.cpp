// korvoctl table read: a controller's camera table written as a camera table file.
#include "tools/korvoctl/CtlSubcommands.h"

#include <string>
#include <vector>

#include "camtable/CameraTableCsv.h"
#include "files/CsvText.h"
#include "model/CameraTableLayout.h"
#include "platform/fs/ReplaceFile.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

CommandOutcome RunTableRead(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    if (options.positional.size() != 2 || !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error)) {
        io.err << "korvoctl table read: " << (error.empty() ? "needs CONTROLLER" : error) << "\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    // The output file's folder is checked before anything is sent; an
    // existing file stays as it is until the whole new table replaces it.
    const std::string path = Value(options, "--out");
    if (!path.empty() && !platform::CanCreateBeside(path, error)) {
        io.err << "korvoctl table read: --out: " << path << ": cannot be written: " << error << "; nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    DeviceRecord controller;
    std::vector<CameraTableEntry> table;
    if (const CommandOutcome code = ReadNamedControllerTable(station, options, listen, controller, table, io); code != CommandOutcome::Done) {
        return code;
    }
    const std::string text = JoinCrLf(CameraTableExportLines(table, LayoutForModel(controller.model)));
    if (path.empty()) {
        io.out << text;
    } else if (!WriteFile(path, text, error)) {
        io.err << "korvoctl table read: " << error << "\n";
        return CommandOutcome::BadInput;
    }
    return CommandOutcome::Done;
}

}  // namespace korvo::ctl
