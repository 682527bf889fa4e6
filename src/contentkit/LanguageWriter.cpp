/*
 * Writes a language file in two passes over the packs, because the whole pack list comes before
 * the first body.
 */
#include "contentkit/LanguageWriter.h"

#include <cstdint>

namespace contentkit {

Bytes BuildLanguageFile(const std::vector<LanguagePack>& packs)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(packs.size()));
    for (const LanguagePack& pack : packs) {
        out.Word(static_cast<std::int32_t>(pack.entries.size()));
        out.Half(static_cast<std::uint16_t>(pack.name.size()));
        out.Raw(Bytes(pack.name.begin(), pack.name.end()));
    }
    for (const LanguagePack& pack : packs) {
        // Both block sizes precede the data, so this loop gathers names, offsets and text size
        // before anything is written. Entries named "AB" and "C" give offsets 0 and 3 and a names
        // block of 5 bytes. Offsets and text lengths must fit in 16 bits.
        std::string names;
        std::vector<std::size_t> offsets;
        std::size_t textSize = 0;
        for (const auto& [entryName, text] : pack.entries) {
            offsets.push_back(names.size());
            names += entryName;
            names += '\0';
            // The 1 is for the NUL; the 16-bit length before each text is not counted.
            textSize += text.size() + 1;
        }
        out.Word(static_cast<std::int32_t>(names.size())).Word(static_cast<std::int32_t>(textSize));
        for (std::size_t offset : offsets)
            out.Half(static_cast<std::uint16_t>(offset));
        out.Raw(Bytes(names.begin(), names.end()));
        for (const auto& entry : pack.entries) {
            out.Half(static_cast<std::uint16_t>(entry.second.size()));
            out.Raw(Bytes(entry.second.begin(), entry.second.end())).Flag(0);
        }
    }
    return out.Get();
}

} // namespace contentkit
