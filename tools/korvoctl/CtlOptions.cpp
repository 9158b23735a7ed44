#include "tools/korvoctl/CtlOptions.h"

#include "protocol/NetworkCardChoice.h"

#include <algorithm>
#include <optional>

#include "protocol/TimingDefaults.h"
#include "platform/fs/AppFolders.h"
#include "platform/net/NetworkCards.h"
#include "platform/fs/Profile.h"
#include "platform/net/Socket.h"
#include "platform/process/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

const WaitTimings& Timings()
{
    static const WaitTimings timings = [] {
        const std::string path = platform::ProgramAppFolders().settingsPath;
        return ReadWaitTimings([&path](const char* section, const char* key, unsigned fallback) {
            return path.empty() ? fallback : platform::GetProfileInt(path, section, key, fallback);
        });
    }();
    return timings;
}

bool ParseOptions(const std::vector<std::string>& args, std::size_t from, const OptionNames& known, Options& out,
                  std::string& error)
{
    // Found options are added to `out` without clearing it first. A repeated option keeps its last
    // value, and after a failure `out` holds what came before the bad word.
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-" and a bare "--" are too short to be options and become positional words, so "-" can
        // stand for standard input. A word with a single dash, such as "-x", is positional too.
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            std::string name = a;
            std::optional<std::string> value;
            const std::size_t eq = a.find('=');
            if (eq != std::string::npos) {
                // Split at the first "=", so "--report=a=b.csv" gives the name "--report" and the
                // value "a=b.csv".
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            }
            // A flag written with a value, such as "--wide=1", does not match here and ends as an
            // unknown option unless the name is a valued one too.
            if (std::find(known.flags.begin(), known.flags.end(), name) != known.flags.end() && !value) {
                out.flags[name] = true;
            } else if (std::find(known.valued.begin(), known.valued.end(), name) != known.valued.end()) {
                if (!value) {
                    // The next word is the value, unless it is an option
                    // itself: "--report --dry-run" must not turn a dry run
                    // into a report named "--dry-run" and a real one.
                    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                        error = name + " needs a value (one that starts with \"--\" is written " + name + "=VALUE)";
                        return false;
                    }
                    // Moves the loop past the value, so it is not read again as a positional word.
                    value = args[++i];
                }
                out.values[name] = *value;
            } else {
                error = "unknown option " + a;
                return false;
            }
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

bool Milliseconds(const Options& options, const std::string& name, int fallback, milliseconds& out,
                  std::string& error)
{
    const auto found = options.values.find(name);
    if (found == options.values.end()) {
        out = milliseconds(fallback);
        return true;
    }
    const std::string& text = found->second;
    // Digits only, which refuses signs, blanks and fractions. At most seven of them keep std::stoi
    // in the range of int, so it cannot throw: "9999999" passes, "10000000" does not.
    if (text.empty() || text.size() > 7 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        error = name + ": \"" + text + "\" is no number of milliseconds (0 to 9999999)";
        return false;
    }
    out = milliseconds(std::stoi(text));
    return true;
}

std::string Value(const Options& options, const std::string& name)
{
    // An option that was not given and one given as "--name=" both come back as an empty string.
    const auto found = options.values.find(name);
    return found == options.values.end() ? std::string() : found->second;
}

bool Flag(const Options& options, const std::string& name)
{
    return options.flags.count(name) != 0;
}

std::string InterfaceChoice(const Options& options)
{
    const std::string name = Value(options, "--interface");
    // Words are mapped in this order, so a card that is really named "all" or "system" cannot be
    // chosen by its name.
    if (name.empty())
        return kDefaultNetworkChoice;
    if (name == "all")
        return platform::kAllNetworkCards;
    if (name == "system")
        return std::string();
    return name;
}

bool CheckInterface(const Options& options, std::ostream& err)
{
    const std::string name = InterfaceChoice(options);
    // The empty name (the system's choice) and the name for all cards stand for no single card, so
    // there is nothing to look up.
    if (!name.empty() && name != platform::kAllNetworkCards && !platform::InterfaceExists(name)) {
        err << "korvoctl: --interface: no network card named \"" << name
            << "\" (all: every card, the default; system: the system's choice)\n";
        // The names to choose from (on Windows the adapters' friendly names,
        // which are hard to guess).
        const std::vector<platform::NetworkCard> cards = platform::ListNetworkCards();
        if (cards.empty()) {
            err << "korvoctl: no network card is up with an IPv4 address\n";
        } else {
            err << "korvoctl: network cards that are up with an IPv4 address:\n";
            for (const platform::NetworkCard& card : cards) {
                err << "  " << card.name << "  " << platform::Ipv4Endpoint{card.address, 0}.AddressText() << "/"
                    << card.prefixLength << "\n";
            }
        }
        return false;
    }
    return true;
}

int OutputColumns(const Options& options)
{
    // 0 means no limit: PlanSummaryTable then returns the full table whatever its width.
    if (Flag(options, "--wide")) {
        return 0;
    }
    const int width = platform::TerminalColumns(platform::StandardStream::Output);
    return width > 0 ? width : kPlainOutputColumns;
}

}  // namespace korvo::ctl
