#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One readable source file of the game's content: sections "[kind name]",
// each holding lines "key = value"; "#" starts a comment outside quoted
// text. Every line keeps its number, so that what is wrong with it is
// reported as "file:line: what".
class SourceText
{
public:
    struct Entry
    {
        std::string key;
        std::string value;
        std::int32_t line = 0;
    };
    struct Section
    {
        std::string kind;
        std::string name;
        std::int32_t line = 0;
        std::vector<Entry> entries;
    };

    // Parses the text; what cannot be read goes to errors, prefixed with the
    // file name.
    SourceText(std::string file, const std::string& text, std::vector<std::string>& errors);

    const std::string& File() const { return m_file; }
    const std::vector<Section>& Sections() const { return m_sections; }
    // "file:line: what".
    std::string Where(std::int32_t line, const std::string& what) const;

    // Names are lower-case letters, digits and '_', beginning with a letter.
    static bool IsName(const std::string& text);

private:
    std::string m_file;
    std::vector<Section> m_sections;
};
