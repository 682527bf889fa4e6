/*
 * Reads the character's 77 fields in record order and answers bounded queries on them. Plain words
 * land in words[] at their field number, while arrays and strings go to members of their own. Each
 * start index and length passed to ReadWords must therefore end just before the field number of
 * the next array or string, or the Field constants would name the wrong words. The record owns the
 * blocks it read, and the destructor frees them.
 */
#include "records/Character.h"

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

Character::~Character()
{
    CustomFree(hitChances.data);
    CustomFree(hitChanceDistances.data);
    CustomFree(initialAmmo.data);
    // Needs the count because each entry is itself an array with its own block.
    DeleteArrayOfArrays(weaponAttachments, weaponAttachmentCount);
    CustomFree(list13);
    CustomFree(initialGrenades.data);
    CustomFree(objectName);
    CustomFree(healthPerDifficulty.data);
    CustomFree(referenceNodeName);
    CustomFree(maxAmmo.data);
    CustomFree(maxGrenades.data);
    CustomFree(outlineColor.data);
    CustomFree(preferredTargetName);
    CustomFree(weaponMetatypes.data);
}

bool Character::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    in.ReadWordArray(hitChances.data, hitChances.count);
    in.ReadWordArray(hitChanceDistances.data, hitChanceDistances.count);
    in.ReadWords(&words[3], 2);
    in.ReadWordArray(initialAmmo.data, initialAmmo.count);
    words[6] = in.ReadInt();
    in.ReadArrayOfArrays(weaponAttachments, weaponAttachmentCount);
    in.ReadWords(&words[8], 5);
    in.ReadFixedArray(list13, list13Count);
    // Fields 14 to 35; the grenade array that follows is field 36, so the next plain word goes to
    // 37.
    in.ReadWords(&words[14], 22);
    in.ReadWordArray(initialGrenades.data, initialGrenades.count);
    words[37] = in.ReadInt();
    objectName = in.ReadString();
    words[39] = in.ReadInt();
    in.ReadWordArray(healthPerDifficulty.data, healthPerDifficulty.count);
    in.ReadWords(&words[41], 9);
    referenceNodeName = in.ReadString();
    words[51] = in.ReadInt();
    in.ReadWordArray(maxAmmo.data, maxAmmo.count);
    in.ReadWords(&words[53], 3);
    in.ReadWordArray(maxGrenades.data, maxGrenades.count);
    in.ReadWords(&words[57], 9);
    in.ReadWordArray(outlineColor.data, outlineColor.count);
    in.ReadWords(&words[67], 9);
    preferredTargetName = in.ReadString();
    in.ReadWordArray(weaponMetatypes.data, weaponMetatypes.count);
    return !in.IsBad();
}

std::int32_t Character::GetInitialAmmo(std::int32_t type) const
{
    // 100 stands in for entries the list lacks: with three entries, types 3 to 7 give 100, while
    // type 8 gives 0.
    return type >= 0 && type < kAmmoTypes ? initialAmmo.At(type, 100) : 0;
}

std::int32_t Character::GetMaxAmmo(std::int32_t type) const
{
    return type >= 0 && type < kAmmoTypes ? maxAmmo.At(type) : 0;
}

std::int32_t Character::GetInitialGrenades(std::int32_t type) const
{
    return type >= 0 && type < kGrenadeTypes ? initialGrenades.At(type) : 0;
}

std::int32_t Character::GetMaxGrenades(std::int32_t type) const
{
    return type >= 0 && type < kGrenadeTypes ? maxGrenades.At(type) : 0;
}

std::int32_t Character::GetHealthForDifficulty(std::int32_t difficulty) const
{
    if (difficulty < 0 || difficulty >= kDifficulties)
        return words[kHealth];
    // A short list falls back to the plain health field too: with two entries, difficulties 2 and
    // 3 both get words[kHealth].
    return healthPerDifficulty.At(difficulty, words[kHealth]);
}

WordArray Character::GetWeaponAttachments(std::int32_t weapon) const
{
    if (!weaponAttachments || weapon < 0 || weapon >= weaponAttachmentCount)
        return {nullptr, 0};
    // The result shares the record's block, so the caller must not free it or keep it longer than
    // the record.
    return weaponAttachments[weapon];
}

void Character::CopyNameText(const char* text, char (&buffer)[kNameTextSize])
{
    // Stops at 127 bytes, so the NUL written last lands at index 127 at most. The cut counts bytes
    // and can split a multi-byte character.
    const std::size_t length = text ? strnlen(text, kNameTextSize - 1) : 0;
    // Keeps a null text away from memcpy, which does not accept one even for zero bytes.
    if (length)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

} // namespace Structs
