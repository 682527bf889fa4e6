#pragma once

#include <cstdint>
#include <string>

// The program's command line as a player types it, checked before anything
// starts: "--help" lists the launch word and the options (and the environment
// the program reads); an option the program does not know, one without its
// value, a number outside its range, or a local match's option without a
// level before it ends the start with a line that says so. The launch word
// and the options themselves are read later by the game and the framework.
class CommandLine
{
public:
    enum Outcome
    {
        kRun,
        kHelp,
        kRefused,
    };

    // kHelp: message holds the help text, for standard output. kRefused: it
    // holds the one line of the refusal, for standard error.
    static Outcome Check(int argc, char** argv, std::string& message);

    static const char* HelpText();

    // The value of the number option name (without its '-') in value; false
    // with the line that gives the option's range in why, for a text that
    // is not a whole number in it.
    static bool NumberValue(const char* name, const char* text, std::int32_t& value, std::string& why);
};
