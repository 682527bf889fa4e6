/*
 * Holds equipped perks as bits, most significant bit first, and moves them to and from match
 * messages and the JSON profile. AddPerk enforces the loadout rule by looking up classes and ranks
 * in the manager's perk table, so that table must exist before perks are added or converted to
 * titles. Read and Deserialize both empty the set before filling it.
 */
#include "profile/PerkSet.h"

#include <cstring>
#include <string>

#include "profile/PerkMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "resources/DataStream.h"

namespace {

// Every bit of bitCount, rounded up to whole bytes (the last 1 to 7 perks
// travel too).
std::size_t BytesFor(std::int32_t bitCount) { return bitCount > 0 ? static_cast<std::size_t>(bitCount + 7) / 8 : 0; }

// Perk 10 gives 10 % 8 = 2, so the mask is 0x20, used on byte 10 / 8 = 1.
std::uint8_t Mask(std::int32_t perk) { return static_cast<std::uint8_t>(0x80u >> (perk % 8)); }

} // namespace

PerkSet::PerkSet(std::int32_t bitCount) : m_bitCount(bitCount > 0 ? bitCount : 0), m_bits(BytesFor(bitCount), 0) {}

bool PerkSet::HasPerk(std::int32_t perk) const
{
    // The range tests come first, so the byte is never indexed with a perk outside the set.
    return perk >= 0 && perk < m_bitCount && (m_bits[static_cast<std::size_t>(perk / 8)] & Mask(perk)) != 0;
}

void PerkSet::AddPerk(std::int32_t perk)
{
    if (perk < 0 || perk >= m_bitCount)
        return;
    const PerkMP& table = MultiplayerManager::GetPerks();
    // The rule compares records: a perk the table does not hold (a set
    // larger than the table) neither drops nor is dropped.
    const Structs::MPPerk* added = perk < table.GetPerkCount() ? table.GetPerk(perk) : nullptr;
    // With a class 1, rank 2 perk held, adding class 1, rank 3 keeps it, while adding class 2,
    // rank 3 drops it. If the added perk is already held, it matches its own rank and is cleared
    // here, which is why its bit is set only after the loop.
    for (std::int32_t j = 0; added != nullptr && j < m_bitCount && j < table.GetPerkCount(); ++j) {
        const Structs::MPPerk* held = table.GetPerk(j);
        if (HasPerk(j) && (held->perkClass != added->perkClass || held->unlockRank == added->unlockRank))
            RemovePerk(j);
    }
    m_bits[static_cast<std::size_t>(perk / 8)] |= Mask(perk);
}

void PerkSet::RemovePerk(std::int32_t perk)
{
    if (perk >= 0 && perk < m_bitCount)
        m_bits[static_cast<std::size_t>(perk / 8)] &= static_cast<std::uint8_t>(~Mask(perk));
}

void PerkSet::Clear() { m_bits.assign(m_bits.size(), 0); }

void PerkSet::Write(DataStream& stream) const
{
    stream.WriteU8(static_cast<std::uint8_t>(m_bitCount & 0xFF));
    for (const std::uint8_t byte : m_bits)
        stream.WriteU8(byte);
}

bool PerkSet::Read(DataStream& stream)
{
    Clear();
    if (stream.GetSize() - stream.Tell() < 1) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "PerkSet::Read: no perk count in the message");
        return false;
    }
    const std::int32_t bitCount = stream.ReadS8();
    // A negative count claims no bytes. It can't equal m_bitCount, which is never negative, so it
    // is refused below.
    const std::int32_t claimed = static_cast<std::int32_t>(BytesFor(bitCount));
    const std::int32_t left = stream.GetSize() - stream.Tell();
    if (bitCount != m_bitCount || claimed > left) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "PerkSet::Read: %d perks with %d of %d bytes, the set holds %d; refused",
                      static_cast<int>(bitCount), static_cast<int>(left < claimed ? left : claimed),
                      static_cast<int>(claimed), static_cast<int>(m_bitCount));
        // A set of 20 perks that gets a count of 16 skips the 2 bytes that count claims, or 1 if
        // only 1 is left.
        stream.Skip(left < claimed ? left : claimed);
        return false;
    }
    for (std::uint8_t& byte : m_bits)
        byte = stream.ReadU8();
    return true;
}

void PerkSet::Serialize(webmoor::Json::Value& out) const
{
    out = webmoor::Json::Value(webmoor::Json::arrayValue);
    const PerkMP& table = MultiplayerManager::GetPerks();
    for (std::int32_t i = 0; i < m_bitCount; ++i) {
        if (!HasPerk(i))
            continue;
        const Structs::MPPerk* perk = table.GetPerk(i);
        out.append(perk != nullptr && perk->profileTitle != nullptr ? perk->profileTitle : "");
    }
}

void PerkSet::Deserialize(const webmoor::Json::Value& value)
{
    Clear();
    const PerkMP& table = MultiplayerManager::GetPerks();
    const std::int32_t known = m_bitCount < table.GetPerkCount() ? m_bitCount : table.GetPerkCount();
    for (auto it = webmoor::JsonBegin(value); it != webmoor::JsonEnd(value); ++it) {
        std::string title;
        if (!value.isArray() || webmoor::ReadJsonValue(webmoor::JsonIteratorValue(it), title) != webmoor::kSuccess)
            continue;
        // The scan doesn't stop at the first match: if perks share a title, each goes through
        // AddPerk in index order and the rule decides which stay.
        for (std::int32_t i = 0; i < known; ++i) {
            const char* own = table.GetPerk(i)->profileTitle;
            if (own != nullptr && title == own)
                AddPerk(i);
        }
    }
}
