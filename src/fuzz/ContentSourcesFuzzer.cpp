// Reads arbitrary bytes as a content source (sections, keys and values) and
// every value, and the whole input, as a transition condition, and as the
// English strings and a translation of them. Nothing may read outside the
// input or hang; a condition that parses is a whole prefix expression: every
// operator has its operands; strings that are taken place every pack at a
// number up to the highest and every entry at an index of 16 bits, and the
// translation holds the English places.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "contentkit/LanguageWriter.h"
#include "makecontent/ConditionParser.h"
#include "makecontent/ContentSources.h"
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

    ContentSources strings;
    std::vector<std::string> refused;
    const bool english = strings.ReadLanguage(source, "en", refused);
    const bool french = strings.ReadLanguage(source, "fr", refused);
    const bool resolved = strings.ResolveStrings(refused);
    if ((!english || !french || !resolved) && refused.empty())
        std::abort();
    if (english && resolved) {
        if (strings.languages.size() != 2 ||
            strings.languages[0].packs.size() > ContentSources::kMaxPackNumber + 1u)
            std::abort();
        const auto& placed = strings.languages[0].packs;
        const auto& translated = strings.languages[1].packs;
        if (translated.size() != placed.size())
            std::abort();
        for (std::size_t p = 0; p < placed.size(); ++p) {
            if (placed[p].entries.size() > 0x10000 || translated[p].entries.size() != placed[p].entries.size())
                std::abort();
            for (std::size_t e = 0; e < placed[p].entries.size(); ++e)
                if (translated[p].entries[e].first != placed[p].entries[e].first)
                    std::abort();
        }
        contentkit::BuildLanguageFile(placed);
    }
    return 0;
}
