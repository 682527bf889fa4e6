/*
 * Decides whether a weapon's features come from its descriptor or from synchronised values, packs
 * the descriptor into a fixed block of bytes and back, and rewrites numbered variants in object
 * records to variant 01. One table, kSettingsFields, drives the size, the writing and the reading
 * of the block, so sender and receiver need the same table. ReceiveSettings reads the weapon id,
 * finds the player's weapon by it and leaves the remaining bytes to DecodeSettings, which stores
 * them in m_descriptor. The m_mp members that the feature getters may answer from are separate and
 * are not changed by that.
 */
#include "weapons/Weapon.h"

#include <cstring>
#include <string>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "resources/AKLogger.h"
#include "resources/DataStream.h"
#include "resources/FileManager.h"
#include "shell/Gameplay.h"

// The multiplayer side of a weapon: the synchronised features of remote
// players' weapons, the host's weapon-settings block and the variant
// remapping of the object loader.

namespace {

// How a field travels, not how it is stored: in the descriptor each one is a 32-bit integer. Bool
// takes one byte and is read back as 0 or 1.
enum class Width
{
    U8,
    U16,
    I32,
    Bool
};

// Pairs a wire width with a pointer to a descriptor member, so that encoder and decoder walk one
// list. Adding, removing or moving an entry changes the format, and the weapon id must stay first
// because the decoder skips index 0.
struct SettingsField
{
    Width width;
    std::int32_t Structs::Weapon::*field;
};

// The settings block in wire order; the weapon id comes first and is read by
// the receiver to find the weapon.
constexpr SettingsField kSettingsFields[] = {
    {Width::U8, &Structs::Weapon::weaponId},
    {Width::U8, &Structs::Weapon::clipCapacity},
    {Width::U8, &Structs::Weapon::ammoType},
    {Width::U8, &Structs::Weapon::aimConePercent},
    {Width::U8, &Structs::Weapon::crouchConePercent},
    {Width::U16, &Structs::Weapon::recoilRecoveryRate},
    {Width::U8, &Structs::Weapon::penetrationThreshold},
    {Width::U16, &Structs::Weapon::coneYaw},
    {Width::U16, &Structs::Weapon::coneKickMax},
    {Width::U16, &Structs::Weapon::coneKickMin},
    {Width::U8, &Structs::Weapon::field28},
    {Width::U8, &Structs::Weapon::reloadMode},
    {Width::Bool, &Structs::Weapon::field13},
    {Width::Bool, &Structs::Weapon::silenced},
    {Width::Bool, &Structs::Weapon::oneHanded},
    {Width::I32, &Structs::Weapon::field66},
    {Width::I32, &Structs::Weapon::field38},
    {Width::I32, &Structs::Weapon::field39},
    {Width::U8, &Structs::Weapon::damage},
    {Width::U8, &Structs::Weapon::farDamage},
    {Width::I32, &Structs::Weapon::falloffStart},
    {Width::I32, &Structs::Weapon::falloffEnd},
    {Width::U8, &Structs::Weapon::aimDamageBonus},
    {Width::U8, &Structs::Weapon::aimFov},
    {Width::U8, &Structs::Weapon::pelletCount},
};

constexpr std::int32_t BytesOf(Width width)
{
    return width == Width::U16 ? 2 : width == Width::I32 ? 4 : 1;
}

// The table has 16 one-byte entries, 4 of two bytes and 5 of four: 16 + 8 + 20 = 44 bytes. Summing
// them here keeps the length check in DecodeSettings in step with the table.
constexpr std::int32_t BlockBytes()
{
    std::int32_t bytes = 0;
    for (const SettingsField& f : kSettingsFields)
        bytes += BytesOf(f.width);
    return bytes;
}

// A shot never carries more pellets than the shot table holds.
constexpr std::int32_t kWeaponSettingsMaxPellets = 16;

// The flag is only ever set, never cleared, so one variable can gather the result of many calls;
// the caller starts it at false.
std::int32_t WeaponSettingsClamp(std::int32_t value, std::int32_t low, std::int32_t high, bool& clipped)
{
    if (value < low || value > high) {
        clipped = true;
        return value < low ? low : high;
    }
    return value;
}

std::int64_t WeaponSettingsBytesLeft(DataStream& in)
{
    // The size is widened before the subtraction, and a position past the end counts as nothing
    // left.
    const std::int64_t left = static_cast<std::int64_t>(in.GetSize()) - in.Tell();
    return left > 0 ? left : 0;
}

} // namespace

// Both the function and its table are constexpr, so this is a constant that is ready before any
// dynamic initialisation runs.
const std::int32_t Weapon::kSettingsBlockBytes = BlockBytes();

// ---- Synchronised features.

bool Weapon::UsesSyncedFeatures(bool fromDescriptor) const
{
    // Without a synchroniser there are no received values to use, so the descriptor answers; a
    // caller can also ask for that outright.
    if (fromDescriptor || !Gameplay::CurrentSynchronizer())
        return false;
    // A dedicated host has no local player: every weapon is someone else's.
    return IsDedicatedHost(m_world) || !IsHolderLocalPlayer();
}

bool Weapon::IsSilenced(bool fromDescriptor) const
{
    // DecodeSettings writes m_descriptor.silenced, not m_mpSilenced, so a received settings block
    // does not change this answer while the synchronised features are in use.
    return UsesSyncedFeatures(fromDescriptor) ? m_mpSilenced : m_descriptor.silenced != 0;
}

bool Weapon::IsFlashHidden(bool fromDescriptor) const
{
    return UsesSyncedFeatures(fromDescriptor) ? m_mpFlashHidden : m_descriptor.flashHidden != 0;
}

bool Weapon::HasFeatureA(bool fromDescriptor) const
{
    return UsesSyncedFeatures(fromDescriptor) ? m_mpFeatureA : m_descriptor.featureA != 0;
}

bool Weapon::HasFeatureB(bool fromDescriptor) const
{
    return UsesSyncedFeatures(fromDescriptor) ? m_mpFeatureB : m_descriptor.featureB != 0;
}

bool Weapon::HasGrip(bool fromDescriptor) const
{
    return UsesSyncedFeatures(fromDescriptor) ? m_mpHasGrip : m_descriptor.hasGrip != 0;
}

std::int32_t Weapon::GetValueA(bool fromDescriptor) const
{
    // A received value of 0 or less means the owner's weapon had none.
    return UsesSyncedFeatures(fromDescriptor) && m_mpValueA > 0 ? m_mpValueA : m_descriptor.valueA;
}

std::int32_t Weapon::GetValueB(bool fromDescriptor) const
{
    // Unlike in GetValueA, a received value of 0 or less is answered as it stands.
    return UsesSyncedFeatures(fromDescriptor) ? m_mpValueB : m_descriptor.valueB;
}

// ---- The weapon-settings block.

void Weapon::EncodeSettings(DataStream& out)
{
    AKLogger::Log(AKLP_WEAPON, 1, "Encode Weapon Settings");
    // A value outside its field's width is sent as the nearest value the
    // field holds; wrapping it would hand the peers a different weapon.
    bool clipped = false;
    for (const SettingsField& f : kSettingsFields) {
        const std::int32_t value = m_descriptor.*f.field;
        switch (f.width) {
        // A value of 300 goes out as 255, where the bare cast would send 44; -1 goes out as 0
        // rather than 255.
        case Width::U8: out.WriteU8(static_cast<std::uint8_t>(WeaponSettingsClamp(value, 0, 0xFF, clipped))); break;
        case Width::U16:
            out.WriteU16(static_cast<std::uint16_t>(WeaponSettingsClamp(value, 0, 0xFFFF, clipped)));
            break;
        case Width::I32: out.WriteInt(value); break;
        case Width::Bool: out.WriteBool(value != 0 ? 1 : 0); break;
        }
    }
    // One warning covers the whole block, however many fields were saturated.
    if (clipped) {
        const char* name = GetName();
        AKLogger::Log(AKLP_WEAPON, 2, "Encode Weapon Settings: %s has values outside their fields, sent saturated",
                      name ? name : "(null)");
    }
}

bool Weapon::DecodeSettings(DataStream& in)
{
    // The weapon id is the receiver's; the rest of the block must be there
    // whole before anything changes.
    const std::int32_t needed = kSettingsBlockBytes - BytesOf(kSettingsFields[0].width);
    // The id's single byte has already been read, so 44 - 1 = 43 bytes must remain. A shorter rest
    // is refused before any read, which leaves the stream position and the weapon as they were.
    if (WeaponSettingsBytesLeft(in) < needed) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "DecodeSettings: short weapon settings dropped (%lld bytes of %d)",
                      static_cast<long long>(WeaponSettingsBytesLeft(in)), needed);
        return false;
    }
    // The values wait here until the whole block has been read. Index 0 stays unused, and both
    // loops start at 1, so the weapon's own id is not overwritten.
    std::int32_t values[sizeof kSettingsFields / sizeof kSettingsFields[0]] = {};
    for (std::size_t i = 1; i < sizeof kSettingsFields / sizeof kSettingsFields[0]; ++i) {
        switch (kSettingsFields[i].width) {
        case Width::U8: values[i] = in.ReadU8(); break;
        case Width::U16: values[i] = in.ReadU16(); break;
        case Width::I32: values[i] = in.ReadInt(); break;
        case Width::Bool: values[i] = in.ReadU8() != 0 ? 1 : 0; break;
        }
    }
    for (std::size_t i = 1; i < sizeof kSettingsFields / sizeof kSettingsFields[0]; ++i) {
        std::int32_t value = values[i];
        std::int32_t Structs::Weapon::*field = kSettingsFields[i].field;
        // The shot table, the cone divisions and the clip bound what a peer
        // may ask for.
        bool ignored = false;
        // A received pellet count of 40 becomes 16, and a cone value of 0 becomes 1. Nothing
        // reports the change: the flag is there only because the clamp requires one.
        if (field == &Structs::Weapon::pelletCount)
            value = WeaponSettingsClamp(value, 0, kWeaponSettingsMaxPellets, ignored);
        else if (field == &Structs::Weapon::coneYaw || field == &Structs::Weapon::coneKickMax ||
                 field == &Structs::Weapon::coneKickMin)
            value = value < 1 ? 1 : value;
        m_descriptor.*field = value;
        // A new capacity also sets the rounds in the clip, whatever was there before: a capacity
        // of 30 leaves 30 rounds.
        if (field == &Structs::Weapon::clipCapacity)
            m_clipAmmo = value;
    }
    return true;
}

bool Weapon::ReceiveSettings(Character* player, DataStream& in)
{
    // Two bytes are needed before the weapon can be looked up: a leading one and the weapon id.
    // DecodeSettings checks the length of the rest itself.
    if (WeaponSettingsBytesLeft(in) < 2) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "ReceiveSettings: short weapon settings dropped (%lld bytes of 2)",
                      static_cast<long long>(WeaponSettingsBytesLeft(in)));
        return false;
    }
    // Read only to step over it: EncodeSettings does not write this byte, as its block begins with
    // the weapon id read next.
    in.ReadU8();
    const std::int32_t weaponId = in.ReadU8();
    if (!player || !player->weapons)
        return false;
    // The first weapon with the id takes the settings. If none matches, the rest of the block
    // stays unread, so after false a caller cannot count on the stream standing behind it.
    for (std::int32_t i = 0; i < player->weaponCount; ++i) {
        Weapon* weapon = player->weapons[i];
        if (weapon && weapon->m_descriptor.weaponId == weaponId)
            return weapon->DecodeSettings(in);
    }
    return false;
}

// ---- Variant remapping.

bool Weapon::RemapVariantName(char* name)
{
    if (!name)
        return false;
    // The search goes by digit, not by position: in "a05_b02" the 02 is found first, which gives
    // "a05_b01". A name that contains 01 matches at once and returns true unchanged.
    for (char digit = '1'; digit <= '9'; ++digit) {
        const char text[3] = {'0', digit, '\0'};
        if (char* at = std::strstr(name, text)) {
            // One character is replaced in place, so the length stays the same and the buffer
            // needs no spare room. Other matches in the name are left alone.
            at[1] = '1';
            return true;
        }
    }
    return false;
}

// An answer of -1 tells the caller to keep the resource it has: there was no resource, no name for
// it, or no variant number in the name.
std::int32_t Weapon::RemapVariantResource(std::int32_t resourceId)
{
    if (resourceId == -1)
        return -1;
    const FileManager* files = FileManager::s_mgr;
    const char* old = files ? files->GetName(resourceId) : nullptr;
    if (!old)
        return -1;
    // The change is made on a copy, because the file manager's name is const and the log line
    // still needs the old text.
    std::string name = old;
    if (!RemapVariantName(name.data()))
        return -1;
    AKLogger::Log(AKLP_WEAPON, 1, "Remapping %s to %s", old, name.c_str());
    return files->FindFile(name.c_str());
}

void Weapon::RemapRecordVariants(std::int32_t type, Structs::GameObjectBasic* record)
{
    if (!record)
        return;
    // Weapons are remapped only in the assault rifle and SMG classes, and their name suffix
    // changes along with the model. Both rack types go straight to the model, and other types are
    // left untouched.
    if (type == kTypeWeapon) {
        auto* weapon = dynamic_cast<Structs::Weapon*>(record);
        if (!weapon || (weapon->weaponClass != kClassAssaultRifle && weapon->weaponClass != kClassSmg))
            return;
        RemapVariantName(weapon->nameSuffix);
    } else if (type != kTypeWeaponRack && type != kTypeWeaponRackAlt) {
        return;
    }
    // The record is edited in place, so objects built from it afterwards see the new model. On -1
    // the old id stays.
    const std::int32_t model = RemapVariantResource(record->modelResourceId);
    if (model != -1)
        record->modelResourceId = model;
}
