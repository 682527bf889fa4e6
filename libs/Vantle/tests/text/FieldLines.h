#pragma once

#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/TextGlyph.h"
#include "vantle/text/TextRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantle_test {

// The drawn codes of each line of a field, from its line table; a line
// break shows as '|'.
inline std::vector<std::string> lineTexts(vantle::EditTextCharacter& field)
{
    std::vector<std::uint16_t> codes;
    for (const vantle::TextRecord& run : field.m_textRecords) {
        for (const vantle::TextGlyph& glyph : run.m_glyphs)
            codes.push_back(glyph.m_code);
    }
    std::vector<std::string> lines;
    for (const vantle::EditTextCharacter::LineEntry& line : field.m_lines) {
        std::string text;
        for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount && i < int(codes.size()); ++i)
            text += codes[i] == 10 ? '|' : char(codes[i]);
        lines.push_back(text);
    }
    return lines;
}

} // namespace vantle_test
