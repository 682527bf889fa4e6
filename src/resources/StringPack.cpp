/*
 * Owns the blocks of one pack and turns an entry index into its text. The constructor makes only
 * the offset tables; the loader fills these, attaches the text and name blocks and sets their
 * sizes, after which GetEntryText can answer. The destructor frees all four blocks.
 */
#include "resources/StringPack.h"

#include <strings.h>

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "resources/AKLogger.h"

bool StringPack::NameLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

StringPack::StringPack(std::int32_t index, std::int32_t entryCount)
    : m_index(index), m_entryCount(entryCount > 0 ? entryCount : 0)
{
    if (m_entryCount == 0)
        return;
    const auto count = static_cast<std::size_t>(m_entryCount);
    m_textOffsets = static_cast<std::uint32_t*>(CustomAlloc(count * sizeof *m_textOffsets));
    m_nameOffsets = static_cast<std::uint16_t*>(CustomAlloc(count * sizeof *m_nameOffsets));
    if (!m_textOffsets || !m_nameOffsets) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: StringPack: no memory for %d entries\n", m_entryCount);
        // A count of 0 makes GetEntryText refuse every index, and lets the loader notice the
        // failure by comparing counts.
        m_entryCount = 0;
        return;
    }
    std::memset(m_textOffsets, 0, count * sizeof *m_textOffsets);
    std::memset(m_nameOffsets, 0, count * sizeof *m_nameOffsets);
}

StringPack::~StringPack()
{
    CustomFree(m_text);
    CustomFree(m_textOffsets);
    CustomFree(m_nameOffsets);
    CustomFree(m_names);
}

const char* StringPack::GetEntryText(std::int32_t index) const
{
    if (index < 0 || index >= m_entryCount || !m_text || !m_textOffsets) {
        AKLogger::Log(AKLP_GENERAL, 3, "Error in : StringPack::GetEntryText(int index = %d). Invalid index\n", index);
        return "";
    }
    const std::uint32_t offset = m_textOffsets[index];
    // The text must end inside the block.
    if (offset >= m_textSize || m_text[m_textSize - 1] != 0) {
        AKLogger::Log(AKLP_GENERAL, 3, "Error in : StringPack::GetEntryText(int index = %d). Invalid offset %u\n",
                      index, offset);
        return "";
    }
    return m_text + offset;
}
