#pragma once

#include <string>

// The program's command line as a player types it, checked before anything
// starts: "--help" lists the launch word and the options (and the environment
// the program reads); an option the program does not know, or one without its
// value, ends the start with a line that says so. The launch word and the
// options themselves are read later by the game and the framework.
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
};
