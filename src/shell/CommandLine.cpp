/*
 * Checks the arguments against one table of options and composes the text that answers a bad one.
 * Check looks for a help request first, then walks the arguments in order and stops at the first
 * it must refuse. Numbers go through ReadNumber both there and in NumberValue, so the check and a
 * later reading accept the same texts. Nothing is stored between calls.
 */
#include "shell/CommandLine.h"

#include "settings/MultiplayerMatchSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

enum class Value
{
    // Check does not look at the argument after such an option. The code that may follow -join
    // passes as a plain word.
    kNone,
    // The next argument, a name.
    kName,
    // The next argument, a whole number of the option's range.
    kNumber,
};

// One row of the table that FindOption searches. A new option needs a row here, or Check refuses
// it as unknown.
struct Option
{
    // Without the leading '-', which callers strip before the search and put back in their
    // messages.
    const char* name;
    Value value;
    // The game's options are read without regard to case; the framework's
    // macro options are read as they are written.
    bool anyCase;
    // Whether the option belongs to a local match, after a multiplayer
    // level's name.
    bool match;
    // A number's range, and what it counts.
    std::int32_t low, high;
    // Null for an option that takes no number. A match option with a value needs one, since the
    // refusal for a missing level prints it.
    const char* unit;
};

// The match settings keep a time limit below kMaxTimeLimitSize minutes and a
// score limit below kMaxScoreLimitSize points, and at least 1 of each.
constexpr Option kOptions[] = {
    {"join", Value::kNone, true, true, 0, 0, nullptr},
    {"timeLimit", Value::kNumber, true, true, 1, MultiplayerMatchSettings::kMaxTimeLimitSize - 1, "minutes"},
    {"scoreLimit", Value::kNumber, true, true, 1, MultiplayerMatchSettings::kMaxScoreLimitSize - 1, "points"},
    {"startHomeMacro", Value::kName, false, false, 0, 0, nullptr},
    {"startDataMacro", Value::kName, false, false, 0, 0, nullptr},
    {"nogp", Value::kNone, true, false, 0, 0, nullptr},
    {"god", Value::kNone, true, false, 0, 0, nullptr},
};

// The name comes without its first '-'. "TIMELIMIT" finds timeLimit, while "starthomemacro" finds
// nothing, because that row is compared with its case.
const Option* FindOption(const char* name)
{
    for (const Option& option : kOptions)
        if (option.anyCase ? strcasecmp(name, option.name) == 0 : std::strcmp(name, option.name) == 0)
            return &option;
    return nullptr;
}

// A number's value may begin with a minus: "-1" is a value, not an option.
bool LooksNegative(const char* argument)
{
    // "-5" passes, "-join" and a lone "-" do not. Reading the second character is within bounds,
    // as the first is not the terminator. The cast is needed because isdigit is undefined for a
    // negative char.
    return argument[0] == '-' && std::isdigit(static_cast<unsigned char>(argument[1])) != 0;
}

// The value of a number option, or the line that says what it takes.
bool ReadNumber(const Option& option, const char* text, std::int32_t& value, std::string& why)
{
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number look bad.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // An empty text fails on end == text, "10x" on the character left at end, and a number too
    // long for a long on errno. The range test comes before the cast, so the narrowing loses
    // nothing. On failure value stays as it was.
    if (end != text && *end == '\0' && errno == 0 && number >= option.low && number <= option.high) {
        value = static_cast<std::int32_t>(number);
        return true;
    }
    why = std::string("-") + option.name + " takes a whole number of " + option.unit + " from " +
          std::to_string(option.low) + " to " + std::to_string(option.high) + ", not '" + text + "'";
    return false;
}

// These spellings are not rows of kOptions, so they must be caught before FindOption would call
// them unknown.
bool IsHelp(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-help") == 0 ||
           std::strcmp(argument, "-h") == 0;
}

} // namespace

// The answer is a literal, valid for the whole run and not to be freed. Its text is written apart
// from kOptions, so a change to an option's name or meaning must be made in both.
const char* CommandLine::HelpText()
{
    return "Usage: arkwarden [level] [options]\n"
           "\n"
           "  level                   start this level of the data folder (for example\n"
           "                          range.lvl or outpost.lvl); without one the game\n"
           "                          starts at its main menu. A multiplayer level hosts\n"
           "                          a local match on it.\n"
           "\n"
           "Local match, after a multiplayer level's name:\n"
           "  -join [code]            join the first match a search of the local network\n"
           "                          finds instead of hosting one; a join code that a\n"
           "                          host's multiplayer page shows gives its match secret\n"
           "  -timeLimit <minutes>    the hosted match's time limit\n"
           "  -scoreLimit <points>    the hosted match's score limit\n"
           "\n"
           "Recorded input:\n"
           "  -startHomeMacro <name>  play this input macro of the home folder from the\n"
           "                          first frame, at a fixed step of 1/60 s\n"
           "  -startDataMacro <name>  the same from the data folder (for example\n"
           "                          macros/mission.macro)\n"
           "\n"
           "  --help                  print this text and end\n"
           "\n"
           "Environment:\n"
           "  ARKWARDEN_DATA          the data folder (default: data/ beside the program's\n"
           "                          folder, else share/arkwarden/ beside it, else ./data)\n"
           "  XDG_DATA_HOME           the home folder's parent: settings, saves and logs in\n"
           "                          $XDG_DATA_HOME/arkwarden (default ~/.local/share)\n"
           "  TMPDIR                  the temporary folder (default /tmp)\n"
           "  ARKWARDEN_CONSOLE=1     the framework console on standard output and in\n"
           "                          consoleOutput.txt in the home folder\n"
           "  ARKWARDEN_HEADLESS=1    render off-screen even when a display exists\n"
           "  ARKWARDEN_HEADLESS_SIZE the off-screen frame's size, <width>x<height> (each\n"
           "                          160 to 8192; default 1280x720)\n"
           "  ARKWARDEN_HEADLESS_DRAW_EVERY\n"
           "                          off-screen, draw one frame in this many (1 to 1000;\n"
           "                          default 1): the others are stepped undrawn\n"
           "  ARKWARDEN_HEADLESS_RATE frames a second off-screen (default 60; 0: as fast\n"
           "                          as the machine can)\n"
           "  ARKWARDEN_AUDIO=null    discard the sound instead of opening a device\n"
           "  ARKWARDEN_MP_SECRET     the match secret every peer of a local match holds\n"
           "  ARKWARDEN_MP_BIND       the local IPv4 address of the match link (default\n"
           "                          0.0.0.0: this machine and the local network)\n"
           "  ARKWARDEN_MP_PORT       the link's UDP port (default 7895; 0: any)\n"
           "  ARKWARDEN_MP_BROADCAST  where a search for a match goes besides this\n"
           "                          machine (default 255.255.255.255)\n";
}

// Leaves message empty when it answers kRun. A null argv or a bare program name also gives kRun.
CommandLine::Outcome CommandLine::Check(int argc, char** argv, std::string& message)
{
    message.clear();
    // A pass of its own, so that help wins wherever it stands: "-bogus --help" prints the text
    // instead of refusing -bogus.
    for (int i = 1; i < argc && argv != nullptr; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr || argument[0] != '-')
            continue;
        if (IsHelp(argument)) {
            message = HelpText();
            return kHelp;
        }
    }
    // The launch word, a level's name, comes first.
    const bool levelNamed = argc > 1 && argv != nullptr && argv[1] != nullptr && argv[1][0] != '-';
    // Words without a '-' are passed over, so a level's name or a join code is not judged here.
    for (int i = 1; i < argc && argv != nullptr; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr || argument[0] != '-')
            continue;
        // Just one '-' is stripped: "--join" is looked up as "-join" and refused as unknown.
        const Option* option = FindOption(argument + 1);
        if (option == nullptr) {
            message = std::string("arkwarden: unknown option '") + argument + "' (arkwarden --help lists the options)\n";
            return kRefused;
        }
        // A local match is hosted or joined on the multiplayer level named
        // first; without a level the program starts at its main menu, which
        // would not act on the option.
        if (option->match && !levelNamed) {
            // The example in the line is built from the option itself: -timeLimit gives
            // "-timeLimit <minutes>", -join gives "-join [code]".
            message = std::string("arkwarden: ") + argument +
                      " applies to a multiplayer level named before it (arkwarden outpost_mp.lvl " + argument +
                      (option->value == Value::kNone ? std::string(" [code]") : std::string(" <") + option->unit + ">") +
                      "); without one the program starts at its main menu, where Multiplayer hosts or joins a "
                      "match\n";
            return kRefused;
        }
        if (option->value == Value::kNone)
            continue;
        // Null when the option is the last argument, which then counts as a missing value.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool valueThere =
            next != nullptr && (next[0] != '-' || (option->value == Value::kNumber && LooksNegative(next)));
        // "-timeLimit -join" ends here, while "-timeLimit -5" goes on to ReadNumber, whose refusal
        // names the range.
        if (!valueThere) {
            message = std::string("arkwarden: ") + argument + " needs a value (arkwarden --help lists the options)\n";
            return kRefused;
        }
        // Parsed for the check alone and then dropped.
        std::int32_t number = 0;
        std::string why;
        if (option->value == Value::kNumber && !ReadNumber(*option, next, number, why)) {
            message = "arkwarden: " + why + "\n";
            return kRefused;
        }
        // Steps over the value, so that the loop does not take it for an argument of its own.
        ++i;
    }
    return kRun;
}

// Uses the same table and reader as Check, and leaves value untouched when it answers false.
bool CommandLine::NumberValue(const char* name, const char* text, std::int32_t& value, std::string& why)
{
    const Option* option = FindOption(name);
    // An unknown option, one that takes a name or nothing, and a null text share this refusal; a
    // text that is merely out of range gets ReadNumber's line.
    if (option == nullptr || option->value != Value::kNumber || text == nullptr) {
        why = std::string("-") + (name != nullptr ? name : "") + " takes no number";
        return false;
    }
    return ReadNumber(*option, text, value, why);
}
