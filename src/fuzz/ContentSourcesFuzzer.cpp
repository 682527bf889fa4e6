// Reads arbitrary bytes as a content source (sections, keys and values) and
// every value, and the whole input, as a transition condition. Nothing may
// read outside the input or hang; a condition that parses is a whole prefix
// expression: every operator has its operands.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "makecontent/ConditionParser.h"
#include "makecontent/SourceText.h"

namespace {

// The words a prefix expression spans from at; past the end when it is cut.
std::size_t Span(const contentkit::cond::Expr& words, std::size_t at)
{
    if (at >= words.size())
        return words.size() + 1;
    const std::int32_t word = words[at];
    if (word == 0)
        return Span(words, at + 1);
    if (word >= 1 && word <= 9)
        return Span(words, Span(words, at + 1));
    return at + 1;
}

void Check(ConditionParser& parser, const std::string& text)
{
    contentkit::cond::Expr words;
    std::string error;
    if (parser.Parse(text, words, error) && Span(words, 0) != words.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const SourceText source("fuzz.txt", text, errors);
    static const std::map<std::string, std::int32_t> variables = {{"done", -1}, {"seconds_in_state", 14}};
    ConditionParser parser(variables);
    for (const SourceText::Section& section : source.Sections()) {
        if (!SourceText::IsName(section.kind) || !SourceText::IsName(section.name))
            std::abort();
        for (const SourceText::Entry& entry : section.entries)
            Check(parser, entry.value);
    }
    Check(parser, text);
    return 0;
}
