#pragma once

#include <cstdint>
#include <vector>

#include "webmoor/Json.h"

class DataStream;

// The perks a loadout or a character holds: one bit per perk of the perk
// table (sets are made with PerkMP::GetPerkCount), perk i in bit 7 - i % 8 of
// byte i / 8. Equipping follows the loadout rule: perks of one class only,
// one perk per unlock rank. Two outer forms: the perk titles as a JSON array
// (the profile) and a byte form for match messages (the bit count in a
// signed byte, then every byte of the bits).
class PerkSet
{
public:
    explicit PerkSet(std::int32_t bitCount = 0);

    std::int32_t GetBitCount() const { return m_bitCount; }
    // The bytes of the byte form after the count: every bit of the set.
    std::int32_t GetByteCount() const { return static_cast<std::int32_t>(m_bits.size()); }
    // False outside 0 to the bit count - 1.
    bool HasPerk(std::int32_t perk) const;
    // Equips perk (nothing outside the set): every held perk of another
    // class or of the same unlock rank is dropped first.
    void AddPerk(std::int32_t perk);
    // Clears one bit; nothing outside the set.
    void RemovePerk(std::int32_t perk);
    void Clear();

    void Write(DataStream& stream) const;
    // The byte form from a peer. A bit count other than the set's own, or
    // bits cut short, is refused with one log line: the set is left empty
    // and the bytes the form claims are still consumed (as far as the
    // stream holds them), so the message behind it stays aligned. False then.
    bool Read(DataStream& stream);

    // The titles of the held perks, in table order.
    void Serialize(webmoor::Json::Value& out) const;
    // Empties the set, then equips each title's perk in array order (a
    // later title can displace an earlier one); titles no perk has, and
    // elements that are not strings, are ignored.
    void Deserialize(const webmoor::Json::Value& value);

private:
    std::int32_t m_bitCount = 0;
    std::vector<std::uint8_t> m_bits;
};
