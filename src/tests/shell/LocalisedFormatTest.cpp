// Localised texts used as formats: conversions replaced by typed values
// with their flags and widths, and a text whose conversions are not the
// values given shown as it is, with one line per text id.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "resources/StringTable.h"
#include "support/ConsoleCapture.h"

namespace localised_format_test {

using Argument = StringTable::FormatArgument;

TEST(LocalisedFormat, ConversionsTakeTheirTypedValues)
{
    struct Case
    {
        const char* format;
        std::vector<Argument> arguments;
        std::string shown;
    };
    const Case cases[] = {
        {"%d%% off", {25}, "25% off"},
        {"-%i %%", {25}, "-25 %"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%05d]", {-42}, "[-0042]"},
        {"[%-05d]", {42}, "[42   ]"},
        {"%+d/% d", {7, 7}, "+7/ 7"},
        {"%d", {INT_MIN}, "-2147483648"},
        {"%s scored %d", {"Ann", 3}, "Ann scored 3"},
        {"[%-4s][%3s]", {"ab", "abcd"}, "[ab  ][abcd]"},
        {"%#d", {5}, "5"},
        // Other sequences are text, and so is a lone sign at the end.
        {"%n%x %d %", {3}, "%n%x 3 %"},
        {"plain", {}, "plain"},
        {"%64d|", {1}, std::string(63, ' ') + "1|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, StringTable::FormatLocalised(1, c.format, c.arguments.data(), c.arguments.size()))
            << c.format;
}

TEST(LocalisedFormat, TextsThatDoNotTakeTheValuesAreShownAsTheyAre)
{
    // The table the texts come from remembers which were told of.
    StringTable strings;
    struct Case
    {
        const char* format;
        std::vector<Argument> arguments;
    };
    const Case cases[] = {
        {"%s%%", {25}},        // a text where the value is a number
        {"%d", {"25"}},        // and the other way round
        {"%d and %d", {25}},   // more conversions than values
        {"100%%", {25}},       // fewer
        {"%65d", {25}},        // a width past the limit is no conversion
        {"%.2d", {25}},        // nor is a precision
    };
    for (const Case& c : cases) {
        std::string shown;
        const std::string log = gametest::LoggedLines(AKLP_GENERAL, 3, [&] {
            shown = StringTable::FormatLocalised(2000, c.format, c.arguments.data(), c.arguments.size());
        });
        EXPECT_EQ(c.format, shown);
        // One line for the text's id, the first time only.
        EXPECT_EQ(&c == &cases[0] ? 1u : 0u, log.size() > 0 ? 1u : 0u) << c.format << ": " << log;
    }
    const std::string other = gametest::LoggedLines(AKLP_GENERAL, 3, [] {
        StringTable::FormatLocalised(2001, "%s", {7});
    });
    EXPECT_EQ("ERROR: the text 2001 does not take the values it is formatted with; it is shown as it is\n", other);
    EXPECT_EQ("", StringTable::FormatLocalised(2002, nullptr, {}));
}

} // namespace localised_format_test
