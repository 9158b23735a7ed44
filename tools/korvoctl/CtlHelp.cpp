#include "tools/korvoctl/CtlHelp.h"

#include <map>

#include "tools/korvoctl/CtlCommands.h"

namespace korvo::ctl {

namespace {

const char* const kOverview =
    "Usage: korvoctl [--log[=DIR]] COMMAND [OPTIONS]\n"
    "       korvoctl --version\n"
    "\n"
    "Command-line companion of the setup tool: the same frames, port, reply\n"
    "analysis and checks.\n"
    "\n"
    "Commands:\n"
    "  discover                  list the cameras and controllers that answer\n"
    "  apply PLAN.csv            write the settings of a camera or controller list file\n"
    "  table read CONTROLLER     read a controller's camera table\n"
    "  table write CONTROLLER FILE.csv\n"
    "                            write a camera table file to a controller\n"
    "  diff OLD.csv NEW.csv      compare two device lists ('-': a live discovery)\n"
    "  check                     check the site: devices against the camera tables\n"
    "  replace OLD_MAC NEW_MAC   a replacement camera takes a failed one's place\n"
    "  report --out FILE.html    the handover report of the site\n"
    "  site new FILE --name NAME a new site file (NAME.korvosite) for the site's record\n"
    "  site show FILE            a site file's visits and journal of changes\n"
    "  undo --site-file FILE     restore the values before the site's last change batch\n"
    "  help [COMMAND]            this text, or a command's\n"
    "\n"
    "Every command takes --help. --log writes the connection log into the\n"
    "tool's own log folder, --log=DIR into DIR (created with its parents when\n"
    "missing). Progress goes to standard error, with a countdown during waits\n"
    "when that is a terminal; Ctrl+C ends a wait, keeps what was done in the\n"
    "report and exits with 130. Response and wait times default to those of\n"
    "the settings file (korvoctl.ini beside the program, or the window tool's\n"
    "KorvoIPSetup.ini when installed).\n"
    "\n"
    "Exit codes (the same in every command):\n"
    "  0    done and verified (diff: no differences)\n"
    "  1    a device refused, did not answer or did not verify\n"
    "       (diff: differences found)\n"
    "  2    bad command line or input (files, report path, log folder);\n"
    "       nothing was sent\n"
    "  3    network: a request could not be sent, or no device was found for\n"
    "       a plan row or the named controller\n"
    "  130  interrupted by Ctrl+C (143 by SIGTERM, 129 by SIGHUP); the report\n"
    "       is written complete, \"interrupted\" for what was not done\n";

const std::map<std::string, std::string> kHelp = {
    {"discover",
     "Usage: korvoctl discover [--timeout MS] [--format table|csv|json] [--wide]\n"
     "                         [--out FILE] [--interface NAME]\n"
     "\n"
     "Sends one network inquiry and lists the cameras and controllers that answer\n"
     "within MS milliseconds (default 2000).\n"
     "  --format table   a plain-text table (default) as wide as the terminal, 80\n"
     "                   columns when the output is no terminal; when the full\n"
     "                   table does not fit, a compact one (address/prefix,\n"
     "                   no model)\n"
     "  --wide           the full table whatever its width\n"
     "  --format csv     the camera list file, then the controller list file, byte\n"
     "                   for byte as the window tool's Export writes them\n"
     "  --format json    one JSON object {\"cameras\": [...], \"controllers\": [...]}\n"
     "  --out FILE       written to FILE (whole, or not at all) instead of standard\n"
     "                   output: in Windows PowerShell 5.1, '>' would write UTF-16\n"
     "  --interface NAME the network cards the inquiry goes out of: all (the\n"
     "                   default) every card that is up with an IPv4 address,\n"
     "                   answers merged by MAC address (a setting then leaves\n"
     "                   only through its device's cards, and an answer through\n"
     "                   another card is ignored); system the one card the\n"
     "                   system routes broadcasts to; or one card only: on Linux\n"
     "                   the card's name (eth0); on Windows the adapter's name or\n"
     "                   friendly name (\"Ethernet 2\"), whose IPv4 address the\n"
     "                   socket is bound to, so its broadcasts leave through it\n"},
    {"apply",
     "Usage: korvoctl apply PLAN.csv [--dry-run] [--timeout MS] [--answer-timeout MS]\n"
     "                      [--report FILE.csv|FILE.json] [--skip-bad-rows] [--interface NAME]\n"
     "\n"
     "PLAN.csv is a camera or controller list file as Export writes it, or both\n"
     "lists in one file as discover --format csv writes them ('-': read from\n"
     "standard input, e.g. piped from discover --format csv): the MAC address\n"
     "names the device; name, IP address, subnet mask and gateway are the wanted\n"
     "values; the version is ignored. A byte-order mark (UTF-8, or UTF-16 as\n"
     "Windows PowerShell 5.1 writes with '>'), blank lines and quoted\n"
     "fields are accepted. A discovery comes first; then every row is checked\n"
     "(values, the device answered and is writable, the software version takes\n"
     "mask and gateway, no address conflict with other devices, other rows or\n"
     "this PC) and every problem is listed. When a check fails nothing is sent:\n"
     "exit code 3 when the only problems are devices that did not answer, else 2;\n"
     "--skip-bad-rows leaves those rows out instead (they do not change the exit\n"
     "code, except a device that did not answer: 3). Only rows that differ\n"
     "from what the device reports are sent; the answers are awaited for MS\n"
     "milliseconds (--answer-timeout, default [NetworkInq] ResponsTime of the\n"
     "settings file, 5000); a second discovery verifies\n"
     "that each device reports the planned values. Conflicting evidence is never\n"
     "verified: a second, different answer within the wait or the grace period\n"
     "after it ([Answer] GraceTime, 1000 ms), or two different replies for the\n"
     "device in the second discovery. Exit code 0 only when every planned device\n"
     "is verified.\n"
     "  --dry-run        send nothing; show the requests that would be sent\n"
     "  --report FILE    per device: before, planned, answer, verified (.json: JSON,\n"
     "                   otherwise CSV); checked before anything is sent and\n"
     "                   rewritten at every step of the run\n"
     "  --timeout MS     listening time of each discovery (default 2000)\n"
     "  --wide           the full summary table whatever its width\n"},
    {"table",
     "Usage: korvoctl table read CONTROLLER [--out FILE.csv] [--timeout MS] [--interface NAME]\n"
     "       korvoctl table write CONTROLLER FILE.csv [--dry-run] [--pause MS]\n"
     "                      [--answer-timeout MS] [--timeout MS] [--interface NAME]\n"
     "\n"
     "CONTROLLER is a MAC address or a controller name, letter case ignored (any\n"
     "controller that answered). read: the four-page camera table inquiry; the table is\n"
     "written in the camera table CSV format (to standard output without --out).\n"
     "write: the file ('-': standard input) is checked as Import checks it; the rows that differ from\n"
     "the controller's table are sent in frames of at most 28 rows, each frame\n"
     "acknowledged before the next, with --pause MS between frames (default\n"
     "[CameraTableSet] WaitTime of the settings file, 5000);\n"
     "a second, different answer to a frame within the grace period after its\n"
     "answer ([Answer] GraceTime, 1000 ms) is not verified (exit code 1);\n"
     "then the table is read back and compared. A table that did not arrive\n"
     "before sending sends nothing (exit 2); the read-back listens its whole\n"
     "window, and a page missing or a second, different page of the controller\n"
     "is not verified (exit 1).\n"
     "  --dry-run        send nothing; show the rows that would be sent\n"
     "  --answer-timeout MS  wait for each frame's answer (default [CameraTableSet]\n"
     "                   ResponsTime, 10000)\n"},
    {"check",
     "Usage: korvoctl check [--format text|json] [--site LIST.csv] [--timeout MS]\n"
     "                      [--interface NAME]\n"
     "\n"
     "One discovery, then the camera table of every controller that answered (all\n"
     "of them, in one pass of four page requests, listening the whole window), then the\n"
     "site checked as a whole: table rows whose camera did not answer, answered\n"
     "at another address or is named twice; cameras in no table; a replaced\n"
     "camera and its replacement; address conflicts (also with this PC); table\n"
     "rows outside their controller's subnet; gateways outside their subnet;\n"
     "devices on no subnet of this PC's cards; names that differ; two answers for\n"
     "one MAC; cameras of one model on several software versions. Each finding\n"
     "is an error, a warning or a note, with its fix where there is one.\n"
     "  --format text    the findings, within 80 columns (the default)\n"
     "  --format json    a JSON list of {\"kind\", \"severity\", \"macs\",\n"
     "                   \"controller\", \"position\", \"text\", \"fix\"}\n"
     "  --site LIST.csv  the site's saved camera list (Export, discover --format\n"
     "                   csv): a replacement's fix then takes the old camera's\n"
     "                   mask and gateway from it and names it\n"
     "Exit code 0: no error found, 1: an error found or a controller sent two\n"
     "different pages, 2: bad input (nothing sent), 3: a table did not arrive.\n"},
    {"replace",
     "Usage: korvoctl replace OLD_MAC NEW_MAC [--site LIST.csv] [--dry-run]\n"
     "                        [--report FILE.html] [--timeout MS] [--answer-timeout MS]\n"
     "                        [--interface NAME]\n"
     "\n"
     "A camera failed and its replacement answers with a factory name and address:\n"
     "the new camera gets the old one's name and address (from the camera tables\n"
     "that name it), mask and gateway (from the site's saved camera list with\n"
     "--site, else from the controller whose table names it); every table row\n"
     "that named the old MAC names the new one; then a fresh discovery and table\n"
     "read verify both. The old camera must not answer, the new one must. Two\n"
     "different answers to one setting, or two different replies for the new\n"
     "camera in the verifying discovery, are not verified (exit code 1). Every\n"
     "controller that answered is read and rewritten. Checked before anything is\n"
     "sent (exit 2, nothing sent): the new camera or a controller whose table names\n"
     "the old camera is write protected, or a table did not arrive whole.\n"
     "  --site LIST.csv  a camera list file (Export, discover --format csv) that\n"
     "                   holds the old camera's line\n"
     "  --dry-run        send nothing; show what would be set and written\n"
     "  --report FILE.html  the handover report of the site, as korvoctl report\n"
     "                   writes it, on every ending (verified, refused, not\n"
     "                   verified, no answer, Ctrl+C): how the run ended, the\n"
     "                   changes made (the setting, the table rows, the\n"
     "                   replacement) and what was not done\n"
     "Exit code 0: replaced and verified, 1: refused, not answered or not\n"
     "verified, 2: bad input (nothing sent), 3: network.\n"},
    {"report",
     "Usage: korvoctl report --out FILE.html [--timeout MS] [--interface NAME]\n"
     "\n"
     "The handover report for the customer: one self-contained HTML file (no\n"
     "script, nothing fetched, printable on A4 and Letter, readable in black and\n"
     "white) with the site summary, every camera and controller with its values,\n"
     "each controller's camera table with the state found, and the site check's\n"
     "findings with their fixes. The file is written whole or not at all.\n"},
    {"site",
     "Usage: korvoctl site new FILE --name NAME [--customer TEXT] [--address TEXT]\n"
     "                         [--company TEXT] [--technician TEXT]\n"
     "       korvoctl site show FILE [--format table|json|csv]\n"
     "\n"
     "The site file (NAME.korvosite) keeps a site's record across visits: its\n"
     "details, each visit, the devices and tables as found and as left, and the\n"
     "journal of every change sent with its outcome. It is one SQLite file; each\n"
     "write is whole or not made at all, and a file open in another window or\n"
     "program is refused, as are files of a newer version, damaged files and\n"
     "files that are no site file (they are never written).\n"
     "  site new   makes the file with the site's details (never over an existing file)\n"
     "  site show  the details, the visits and the journal; --format csv writes the\n"
     "             journal as a spreadsheet (one change a row), json all of it\n"
     "Exit code 0: done, 2: bad input or a file that cannot be used.\n"
     "\n"
     "--site-file FILE (before or after the command) records a run in the site\n"
     "file as a visit: check keeps the site as found, report also as left (the\n"
     "handover), and diff --site-file FILE - compares a live reading with the\n"
     "newest handover (devices added, gone, moved, replaced; settings and table\n"
     "rows changed; exit 1 when there are differences). apply, table write,\n"
     "replace and undo journal every change: written before it is sent (what, to\n"
     "whom, the values before and after, one batch per command), completed with\n"
     "its outcome (verified, refused with the device's note, no answer, not\n"
     "verified and why). A run killed before an outcome arrived leaves that\n"
     "change \"outcome unknown\". A file that cannot be used stops the command\n"
     "before anything is sent (exit 2).\n"},
    {"undo",
     "Usage: korvoctl undo --site-file FILE [--force] [--dry-run] [--timeout MS]\n"
     "                     [--answer-timeout MS] [--pause MS] [--interface NAME]\n"
     "\n"
     "Restores the values before the last change batch in the site file's journal\n"
     "(one apply, table write or replace): network settings by the setting to the\n"
     "device's MAC address (broadcast, so it reaches a device on an address the\n"
     "PC cannot route to), table rows as they were; then a fresh discovery and\n"
     "table read verify it. The undo is journaled as a change of its own; undo\n"
     "again goes on to the batch before. Each change of the batch is listed as\n"
     "restore, already as before (nothing sent), changed since (the device holds\n"
     "values neither the change's before nor its after), not answering (left\n"
     "out) or nothing to send (a replacement's own entry: its setting and rows\n"
     "are undone as changes of their own).\n"
     "  --force    also restore devices and rows somebody changed since; without\n"
     "             it such a batch is refused (exit 2, nothing sent)\n"
     "  --dry-run  send nothing; list what would be restored\n"
     "Exit code 0: restored and verified (or nothing to undo), 1: refused, no\n"
     "answer or not verified, 2: no --site-file, a file that cannot be used or a\n"
     "device changed since (nothing sent), 3: network or a device not answering.\n"},
    {"diff",
     "Usage: korvoctl diff OLD.csv NEW.csv [--timeout MS] [--interface NAME]\n"
     "\n"
     "Compares two device lists (camera and controller list files, or the output\n"
     "of discover --format csv; '-' on either side: a live discovery). Devices are\n"
     "matched by MAC address; prints one line per added or vanished device and per\n"
     "changed field. Exit code 0: no differences, 1: differences.\n"},
};

}  // namespace

// Builds a new string on each call, so the caller owns what it gets and may append to it without
// changing the constant. The text is the same one HelpText falls back to, which keeps the general
// help identical whichever of the two functions a caller uses.
std::string OverviewText()
{
    return kOverview;
}

// The match is exact, letter case included: "table" is found, "Table" is not. The answer is also
// false for "help", although that is a valid command in the general text, so a caller that uses
// this function to check command names must handle "help" itself. A new command gets its help by
// adding an entry to kHelp; this function and HelpText then find it without a change, but its line
// in the general text has to be added separately.
bool HasCommandHelp(const std::string& command)
{
    // A map holds a key at most once, so count is 0 or 1 here. It only looks and adds no entry.
    return kHelp.count(command) != 0;
}

// Does not fail and gives no sign of a missing entry: "discover" returns that command's usage,
// while "help" or a mistyped "discovr" returns the general text. That suits a plain request for
// help, where some text is better than none, but the result alone does not show whether the word
// was known.
std::string HelpText(const std::string& command)
{
    // find is used because the map is const: operator[] is not available on it, and on a map that
    // could be changed it would insert an empty text for each unknown word.
    const auto found = kHelp.find(command);
    // The end iterator must not be dereferenced, so the test comes first. The two branches have
    // different types, a character pointer and a string; the conditional converts the pointer to
    // std::string, and either way the caller receives a copy and not a reference into the map.
    return found == kHelp.end() ? kOverview : found->second;
}

}  // namespace korvo::ctl
