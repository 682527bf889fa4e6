// The command line's check before the start: help, the options the program
// reads, and what it refuses.

#include <gtest/gtest.h>

#include "shell/CommandLine.h"

#include <string>
#include <vector>

namespace {

// Builds an argument array like main's around the given words and returns the verdict of Check,
// which reports through message. The words are taken by value because the program's name is added
// and Check gets writable characters.
CommandLine::Outcome CheckLine(std::vector<std::string> words, std::string& message)
{
    // Has to come before the pointers are taken: inserting moves the strings, and a short string
    // may keep its characters inside the object, so earlier pointers would dangle.
    words.insert(words.begin(), "arkwarden");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The closing null is not counted in argc: the single word -join gives a count of 2 and an
    // array of three pointers.
    argv.push_back(nullptr);
    return CommandLine::Check(static_cast<int>(words.size()), argv.data(), message);
}

// The match options are accepted in any of the spellings tried, and a refusal names them as
// -timeLimit whatever was typed. A following option such as -join does not serve as a value,
// whereas -1 is taken as one and refused for its range. The twenty-digit number must be refused
// too, not wrapped into the range.
TEST(CommandLine, KnownOptionsRunAndOthersAreRefusedByName)
{
    struct Case
    {
        std::vector<std::string> words;
        CommandLine::Outcome outcome;
        // A part of the expected refusal, searched for in the message, so a row may give only the
        // end of a long sentence. Rows that run leave it empty.
        const char* said;
    } cases[] = {
        {{}, CommandLine::kRun, ""},
        {{"range.lvl"}, CommandLine::kRun, ""},
        {{"multi01.lvl", "-join"}, CommandLine::kRun, ""},
        {{"multi01.lvl", "-TIMELIMIT", "5", "-scoreLimit", "20"}, CommandLine::kRun, ""},
        {{"outpost.lvl", "-startDataMacro", "macros/mission.macro"}, CommandLine::kRun, ""},
        {{"-startHomeMacro", "run.macro"}, CommandLine::kRun, ""},
        {{"range.lvl", "-nogp", "-god"}, CommandLine::kRun, ""},
        {{"range.lvl", "-fullscreen"}, CommandLine::kRefused, "unknown option '-fullscreen'"},
        {{"--join"}, CommandLine::kRefused, "unknown option '--join'"},
        {{"-"}, CommandLine::kRefused, "unknown option '-'"},
        // The framework reads its macro options as they are written.
        {{"-startdatamacro", "x.macro"}, CommandLine::kRefused, "unknown option '-startdatamacro'"},
        {{"multi01.lvl", "-timeLimit"}, CommandLine::kRefused, "-timeLimit needs a value"},
        {{"multi01.lvl", "-scoreLimit", "-join"}, CommandLine::kRefused, "-scoreLimit needs a value"},
        // A number option's value is a whole number of its range, a minus
        // sign and all.
        {{"multi01.lvl", "-timeLimit", "31", "-scoreLimit", "1"}, CommandLine::kRun, ""},
        {{"multi01.lvl", "-timeLimit", "abc"}, CommandLine::kRefused,
         "-timeLimit takes a whole number of minutes from 1 to 31, not 'abc'"},
        {{"multi01.lvl", "-timelimit", "-1"}, CommandLine::kRefused,
         "-timeLimit takes a whole number of minutes from 1 to 31, not '-1'"},
        {{"multi01.lvl", "-timeLimit", "32"}, CommandLine::kRefused, "from 1 to 31, not '32'"},
        {{"multi01.lvl", "-timeLimit", "5min"}, CommandLine::kRefused, "from 1 to 31, not '5min'"},
        {{"multi01.lvl", "-scoreLimit", "0"}, CommandLine::kRefused,
         "-scoreLimit takes a whole number of points from 1 to 511, not '0'"},
        {{"multi01.lvl", "-scoreLimit", "99999999999999999999"}, CommandLine::kRefused, "from 1 to 511"},
        {{"range.lvl", "-scoreLimit", "many"}, CommandLine::kRefused, "from 1 to 511, not 'many'"},
        // A local match's options follow the multiplayer level they host or
        // join on: without a level they are refused, saying why.
        {{"-join"}, CommandLine::kRefused,
         "-join applies to a multiplayer level named before it (arkwarden outpost_mp.lvl -join [code])"},
        {{"-startHomeMacro", "run.macro", "-timeLimit", "5"}, CommandLine::kRefused,
         "-timeLimit applies to a multiplayer level named before it"},
    };
    for (const Case& c : cases) {
        const std::string line = testing::PrintToString(c.words);
        // Starts with old text, so a line that runs passes only if Check empties the message.
        std::string message = "stale";
        EXPECT_EQ(CheckLine(c.words, message), c.outcome) << line;
        if (c.outcome == CommandLine::kRun) {
            EXPECT_EQ(message, "") << line;
        } else {
            EXPECT_NE(message.find(c.said), std::string::npos) << line << ": " << message;
            EXPECT_EQ(message.back(), '\n') << line;
            // The first line break is also the last character, so the refusal is a single line
            // that can be printed as it is.
            EXPECT_EQ(message.find('\n'), message.size() - 1) << line << ": one line";
        }
    }
}

TEST(CommandLine, HelpListsTheOptionsAndTheEnvironmentWhereverItStands)
{
    // The last row puts an unknown option before -help and still expects help, so Check may not
    // settle on a refusal before it has looked at the remaining words.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"range.lvl", "-bogus", "-help"}}) {
        std::string message;
        ASSERT_EQ(CheckLine(words, message), CommandLine::kHelp) << testing::PrintToString(words);
        EXPECT_EQ(message, CommandLine::HelpText());
    }
    const std::string help = CommandLine::HelpText();
    // Only the presence of each name is checked, not the wording around it. An option or variable
    // added to the program is covered here only once its name joins this list.
    for (const char* named : {"level", "-join", "-timeLimit", "-scoreLimit", "-startHomeMacro", "-startDataMacro",
                              "ARKWARDEN_DATA", "XDG_DATA_HOME", "TMPDIR", "ARKWARDEN_CONSOLE", "ARKWARDEN_HEADLESS",
                              "ARKWARDEN_HEADLESS_RATE", "ARKWARDEN_AUDIO", "ARKWARDEN_MP_SECRET", "ARKWARDEN_MP_BIND",
                              "ARKWARDEN_MP_PORT", "ARKWARDEN_MP_BROADCAST"})
        EXPECT_NE(help.find(named), std::string::npos) << named;
}

} // namespace
