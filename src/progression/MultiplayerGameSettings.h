#pragma once

#include <cstdint>
#include <vector>

#include "progression/ArmoryPreset.h"
#include "webmoor/Json.h"

class PlayerProfileBase;

// A profile's multiplayer set-up: one loadout per armoury preset slot, the
// current loadout's index, and the kill signature chosen from the four
// kill-signature tables (text, background, sound and picture indexes; 255
// none, which validation replaces with the table's default item). The
// profile keeps its JSON form under "MultiplayerGameSettings". An index
// from a saved or downloaded profile never reaches a loadout unchecked: a
// loadout index outside the slots answers loadout 0. Main thread.
class MultiplayerGameSettings
{
public:
    static constexpr std::int32_t kNone = 255;

    // Every signature index 255, current loadout 0, and one default
    // loadout per armoury preset slot of the table in force.
    MultiplayerGameSettings();

    std::int32_t GetKillSignatureText() const { return m_text; }
    std::int32_t GetKillSignatureBackground() const { return m_background; }
    std::int32_t GetKillSignatureSound() const { return m_sound; }
    std::int32_t GetKillSignaturePicture() const { return m_picture; }
    // The low 8 bits of the index; an index outside its table is answered
    // by the table's default item.
    void SetKillSignatureText(std::int32_t index) { m_text = static_cast<std::uint8_t>(index); }
    void SetKillSignatureBackground(std::int32_t index) { m_background = static_cast<std::uint8_t>(index); }
    void SetKillSignatureSound(std::int32_t index) { m_sound = static_cast<std::uint8_t>(index); }
    void SetKillSignaturePicture(std::int32_t index) { m_picture = static_cast<std::uint8_t>(index); }

    std::int32_t GetPresetCount() const { return static_cast<std::int32_t>(m_presets.size()); }
    std::int32_t GetCurrentPreset() const { return m_current; }
    // Kept in a signed byte, as the profile stores it.
    void SetCurrentPreset(std::int32_t index) { m_current = static_cast<std::int8_t>(index); }
    // The loadout of a slot, -1 for the current one. An index outside the
    // slots answers loadout 0 and makes 0 the current one; null only when
    // there is no loadout at all.
    ArmoryPreset* GetPreset(std::int32_t index);
    // Copies loadout from into loadout to; a slot outside is logged and
    // nothing is copied.
    void CopyPreset(std::int32_t from, std::int32_t to);

    // Picks the default item for every signature part not chosen and loadout
    // 0 for a current index outside the slots, makes the loadouts if there
    // are none, and validates each. With a profile, every default it does
    // not own is logged.
    void Validate(const PlayerProfileBase* profile);

    // Writes into out (made an object if it is not one), reusing the
    // loadout objects already there so that their other members stay.
    void Serialize(webmoor::Json::Value& out) const;
    // Reads the signature by titles (none: 255), the current index (held to
    // the slots) and every loadout whose element is present; the others
    // keep their state. Does not validate.
    void Deserialize(const webmoor::Json::Value& in);

private:
    std::uint8_t m_text = kNone;
    std::uint8_t m_background = kNone;
    std::uint8_t m_sound = kNone;
    std::uint8_t m_picture = kNone;
    std::int8_t m_current = 0;
    std::vector<ArmoryPreset> m_presets;
};
