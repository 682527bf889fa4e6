/*
 * Splits a source text into sections and entries in one pass of the constructor. Each line loses
 * its comment and outer blanks, then is taken as a section header, an entry or an error. A faulty
 * line is reported and skipped and parsing goes on, so one run collects the complaints about the
 * whole text. Entries join the section read last, so line order matters, and values stay raw, with
 * their quotes and escapes.
 */
#include "makecontent/SourceText.h"

#include <cctype>

namespace {

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    // The carriage return goes too, so files with Windows line endings parse the same.
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// The line without its comment: "#" outside quotes.
std::string WithoutComment(const std::string& line)
{
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Inside quotes a backslash hides the next character, so an escaped quote does not end the
        // text and a later # is still kept.
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line[i] == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

} // namespace

bool SourceText::IsName(const std::string& text)
{
    // The casts matter: std::islower is undefined for negative char values, which bytes above 127
    // can be.
    if (text.empty() || !std::islower(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!std::islower(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

std::string SourceText::Where(std::int32_t line, const std::string& what) const
{
    return m_file + ":" + std::to_string(line) + ": " + what;
}

SourceText::SourceText(std::string file, const std::string& text, std::vector<std::string>& errors)
    : m_file(std::move(file))
{
    std::int32_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(WithoutComment(text.substr(start, end - start)));
        start = end + 1;
        // Counted before any line is skipped, so blank and comment lines keep the reported numbers
        // right.
        ++number;
        if (line.empty())
            continue;
        if (line.find('\0') != std::string::npos) {
            errors.push_back(Where(number, "a NUL byte in the text"));
            continue;
        }
        if (line.front() == '[') {
            const std::size_t space = line.find(' ');
            // For "[sound shot]" the space is at 6 and the size is 12, so the kind is the 5
            // characters from 1 and the name the 4 from 7.
            if (line.back() != ']' || space == std::string::npos) {
                errors.push_back(Where(number, "a section is written \"[kind name]\""));
                continue;
            }
            Section section;
            section.kind = line.substr(1, space - 1);
            section.name = Trim(line.substr(space + 1, line.size() - space - 2));
            section.line = number;
            if (!IsName(section.kind) || !IsName(section.name)) {
                errors.push_back(Where(number, "section kinds and names are lower-case letters, digits and '_'"));
                continue;
            }
            m_sections.push_back(std::move(section));
            continue;
        }
        // The first = splits the line, so a value may itself contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            errors.push_back(Where(number, "expected \"[kind name]\" or \"key = value\""));
            continue;
        }
        Entry entry;
        entry.key = Trim(line.substr(0, equals));
        entry.value = Trim(line.substr(equals + 1));
        entry.line = number;
        if (!IsName(entry.key)) {
            errors.push_back(Where(number, "keys are lower-case letters, digits and '_'"));
            continue;
        }
        if (m_sections.empty()) {
            errors.push_back(Where(number, "\"" + entry.key + "\" stands outside a section"));
            continue;
        }
        m_sections.back().entries.push_back(std::move(entry));
    }
}
