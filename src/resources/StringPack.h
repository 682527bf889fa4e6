#pragma once

#include <cstdint>
#include <map>
#include <string>

// One pack of localised texts: its entries' texts in one block, each
// NUL-terminated, found through a table of offsets, and the entries' names.
// The string table fills packs as it reads the language file and turns a
// string id's low half into text through GetEntryText.
class StringPack
{
public:
    // Case-insensitive order of the name map.
    struct NameLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // A pack at position index of the file with entryCount entries; the
    // offset tables are allocated (zeroed) for them, the blocks are not.
    StringPack(std::int32_t index, std::int32_t entryCount);
    ~StringPack();
    StringPack(const StringPack&) = delete;
    StringPack& operator=(const StringPack&) = delete;

    // The text of an entry: the text block plus the entry's offset. An index
    // outside the pack, or an offset outside the text block, logs and answers
    // the empty text.
    const char* GetEntryText(std::int32_t index) const;

    std::int32_t m_index;
    char m_name[32] = {};
    std::int32_t m_entryCount;
    // Owned blocks (CustomAlloc) and their sizes in bytes.
    char* m_text = nullptr;
    std::uint32_t m_textSize = 0;
    std::uint32_t* m_textOffsets = nullptr;
    std::uint16_t* m_nameOffsets = nullptr;
    char* m_names = nullptr;
    std::uint32_t m_namesSize = 0;
    // Entry name to text; the first entry of a name wins.
    std::map<std::string, const char*, NameLess> m_nameMap;
};
