#pragma once

#include <cstdint>
#include <vector>

#include "resources/DataStream.h"

// Stand-in for a character's set of multiplayer perks: one flag per perk of
// the perk table, set by tests.
class PerkSet
{
public:
    explicit PerkSet(std::int32_t size = 0) : m_perks(size > 0 ? static_cast<std::size_t>(size) : 0) {}

    std::int32_t GetSize() const { return static_cast<std::int32_t>(m_perks.size()); }
    // False for a perk outside the set.
    bool HasPerk(std::int32_t perk) const { return perk >= 0 && perk < GetSize() && m_perks[std::size_t(perk)]; }
    // A perk outside the set is ignored.
    void Add(std::int32_t perk)
    {
        if (perk >= 0 && perk < GetSize())
            m_perks[std::size_t(perk)] = true;
    }

    void Clear() { m_perks.assign(m_perks.size(), false); }
    // Takes another set's perks (a loadout's).
    void Assign(const PerkSet& other) { m_perks = other.m_perks; }

    // The wire form: the perk count N as a signed byte, then (N + 4) / 8
    // bytes, perk i in bit 7 - i % 8 of byte i / 8.
    static std::int32_t ByteCount(std::int32_t count) { return count > 0 ? (count + 4) / 8 : 0; }
    void Write(DataStream& stream) const
    {
        stream.WriteU8(static_cast<std::uint8_t>(GetSize()));
        for (std::int32_t byte = 0; byte < ByteCount(GetSize()); ++byte) {
            std::uint8_t bits = 0;
            for (std::int32_t bit = 0; bit < 8; ++bit)
                if (HasPerk(byte * 8 + bit))
                    bits |= static_cast<std::uint8_t>(0x80 >> bit);
            stream.WriteU8(bits);
        }
    }
    // Whether the wire form holds every perk of a set of that size: with 1
    // to 3 perks over a multiple of 8 the last ones would not travel.
    static bool FitsWireForm(std::int32_t count) { return count >= 0 && (count % 8 == 0 || count % 8 > 3); }
    // False, the set unchanged, for a count below 0, above the set's size
    // or one whose last perks do not travel, or bytes missing before the
    // end of the stream.
    bool Read(DataStream& stream)
    {
        if (stream.GetSize() - stream.Tell() < 1)
            return false;
        const std::int32_t count = stream.ReadS8();
        if (count > GetSize() || !FitsWireForm(count) || stream.GetSize() - stream.Tell() < ByteCount(count))
            return false;
        Clear();
        for (std::int32_t byte = 0; byte < ByteCount(count); ++byte) {
            const std::uint8_t bits = stream.ReadU8();
            for (std::int32_t bit = 0; bit < 8 && byte * 8 + bit < count; ++bit)
                if (bits & (0x80 >> bit))
                    Add(byte * 8 + bit);
        }
        return true;
    }

private:
    std::vector<bool> m_perks;
};
