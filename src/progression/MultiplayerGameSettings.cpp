/*
 * Keeps a kill signature and a set of loadouts, and converts both to and from JSON. Signature
 * parts are table indexes in memory but titles in JSON, so a saved choice still finds its item
 * after the table is reordered. Deserialize leaves a part with an unknown title at 255, and
 * Validate then fills in the defaults and validates the loadouts, so it belongs after a load. The
 * preset table sets the number of loadouts at construction, or in Validate if there were none.
 */
#include "progression/MultiplayerGameSettings.h"

#include <algorithm>
#include <string>

#include "progression/ArmoryPresetMP.h"
#include "progression/JsonFields.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "profile/PlayerProfileBase.h"

namespace {

using webmoor::Json::Value;

std::int32_t TableSlotCount()
{
    // Without a manager or its preset table the count is 0, so settings constructed that early
    // start with no loadouts.
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr && manager->m_armoryPresets != nullptr ? manager->m_armoryPresets->GetArmoryPresetCount()
                                                                      : 0;
}

const char* MultiplayerGameSettingsTitle(const char* title) { return title != nullptr ? title : ""; }

template <class Record> const char* TitleOf(const Record* record)
{
    return record != nullptr ? MultiplayerGameSettingsTitle(record->profileTitle) : "";
}

// The index of the first item titled text, 255 for none (an empty text
// names none). The tables hold at most 255 items.
template <class Get>
std::uint8_t FindByTitle(const std::string& text, std::int32_t count, Get get)
{
    // A missing record or title reads as "", which an empty text would otherwise match.
    if (text.empty())
        return MultiplayerGameSettings::kNone;
    // 255 is reserved for none, so the last index searched is 254 and a found index fits the byte.
    const std::int32_t limit = std::min(count, MultiplayerGameSettings::kNone);
    for (std::int32_t i = 0; i < limit; ++i) {
        const char* title = TitleOf(get(i));
        if (text == title)
            return static_cast<std::uint8_t>(i);
    }
    return MultiplayerGameSettings::kNone;
}

std::string MultiplayerGameSettingsTextMember(const Value& in, const char* name)
{
    const Value& value = JsonMemberRef(in, name);
    // A value that is not a string becomes empty text, which FindByTitle answers with 255.
    return value.isString() ? value.asString() : std::string();
}

// Takes the default item for a part not chosen; with a profile, logs when
// the profile does not own it.
template <class Get>
void TakeDefault(std::uint8_t& index, std::int32_t chosen, Get get, const PlayerProfileBase* profile,
                 const char* format)
{
    if (index != MultiplayerGameSettings::kNone)
        return;
    index = static_cast<std::uint8_t>(chosen);
    const auto* record = get(chosen);
    // Ownership affects only the log line; the default stays chosen either way.
    if (profile != nullptr && record != nullptr && !profile->HasItem(record->storeItemId))
        AKLogger::Log(AKLP_MULTIPLAYER, 4, format, MultiplayerGameSettingsTitle(record->profileTitle));
}

} // namespace

MultiplayerGameSettings::MultiplayerGameSettings() : m_presets(static_cast<std::size_t>(TableSlotCount())) {}

ArmoryPreset* MultiplayerGameSettings::GetPreset(std::int32_t index)
{
    if (m_presets.empty())
        return nullptr;
    // Resolved before the range check, so an outdated current index is caught as well: with 5
    // loadouts and m_current at 7, -1 becomes 7 and then 0.
    if (index == -1)
        index = m_current;
    if (index < 0 || index >= GetPresetCount()) {
        index = 0;
        m_current = 0;
    }
    return &m_presets[static_cast<std::size_t>(index)];
}

void MultiplayerGameSettings::CopyPreset(std::int32_t from, std::int32_t to)
{
    // Here -1 does not stand for the current loadout as it does in GetPreset; it is refused like
    // any other index outside the slots.
    if (from < 0 || from >= GetPresetCount() || to < 0 || to >= GetPresetCount()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "MultiplayerGameSettings::CopyPreset - no loadout %d or %d of %d", from,
                      to, GetPresetCount());
        return;
    }
    m_presets[static_cast<std::size_t>(to)] = m_presets[static_cast<std::size_t>(from)];
}

void MultiplayerGameSettings::Validate(const PlayerProfileBase* profile)
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    TakeDefault(m_text, signatures.GetDefaultText(), [&](std::int32_t i) { return signatures.GetText(i); },
                profile, "ERROR, Default killsignature %s string must be free !");
    TakeDefault(m_background, signatures.GetDefaultBackground(),
                [&](std::int32_t i) { return signatures.GetBackground(i); }, profile,
                "ERROR, Default killsignature %s background must be free !");
    TakeDefault(m_sound, signatures.GetDefaultSound(),
                [&](std::int32_t i) { return signatures.GetSoundDescription(i); }, profile,
                "ERROR, Default killsignature %s sound must be free !");
    TakeDefault(m_picture, signatures.GetDefaultPicture(), [&](std::int32_t i) { return signatures.GetPicture(i); },
                profile, "ERROR, Default killsignature %s picture must be free !");

    const std::int32_t slots = TableSlotCount();
    if (m_current < 0 || m_current >= slots) {
        m_current = 0;
        const MultiplayerManager* manager = MultiplayerManager::s_instance;
        // A slot count above 0 implies that the manager and its table exist, so manager needs no
        // null check of its own.
        const Structs::MPArmoryPreset* first = slots > 0 ? manager->m_armoryPresets->GetArmoryPreset(0) : nullptr;
        if (profile != nullptr && first != nullptr && !profile->HasItem(first->storeItemId))
            AKLogger::Log(AKLP_MULTIPLAYER, 4, "ERROR, Armory Preset 0 must be FREE !");
    }
    // Fills in loadouts only when there are none, as after construction without a preset table.
    // Existing loadouts keep their number even if the table's count differs.
    if (m_presets.empty())
        m_presets.resize(static_cast<std::size_t>(slots));
    for (ArmoryPreset& preset : m_presets)
        preset.Validate(profile);
}

void MultiplayerGameSettings::Serialize(Value& out) const
{
    // An existing object is kept, so members other than the keys assigned below survive.
    if (!out.isObject())
        out = Value(webmoor::Json::objectValue);
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    // The title is written under two keys, but Deserialize reads only KillSignatureText. An
    // unchosen part is written as empty text, which loads as 255 again.
    const std::string text = m_text == kNone ? std::string() : TitleOf(signatures.GetText(m_text));
    out["KillSignatureString"] = text;
    out["KillSignatureText"] = text;
    out["KillSignatureBackground"] = m_background == kNone ? "" : TitleOf(signatures.GetBackground(m_background));
    out["KillSignatureSound"] = m_sound == kNone ? "" : TitleOf(signatures.GetSoundDescription(m_sound));
    out["KillSignaturePicture"] = m_picture == kNone ? "" : TitleOf(signatures.GetPicture(m_picture));

    // The nested values are edited as local copies, so each level has to be stored back: element
    // into list, list into presets, presets into out. Leaving out one of these steps would lose
    // the changes beneath it.
    Value presets = webmoor::GetJsonMember(out, "Presets");
    if (!presets.isObject())
        presets = Value(webmoor::Json::objectValue);
    Value list = webmoor::GetJsonMember(presets, "Presets");
    if (!list.isArray())
        list = Value(webmoor::Json::arrayValue);
    const auto count = static_cast<webmoor::Json::ArrayIndex>(m_presets.size());
    // The array only grows: with 5 loadouts and 8 saved elements, elements 5 to 7 stay as they
    // were.
    if (list.size() < count)
        list.resize(count);
    for (webmoor::Json::ArrayIndex i = 0; i < count; ++i) {
        // Starts from the saved element, so the loadout writes over what is already there.
        Value element = list[i];
        m_presets[i].Serialize(element);
        list[i] = element;
    }
    presets["CurrentPreset"] = static_cast<webmoor::Json::Int>(m_current);
    presets["Presets"] = list;
    out["Presets"] = presets;
}

void MultiplayerGameSettings::Deserialize(const Value& in)
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    m_text = FindByTitle(MultiplayerGameSettingsTextMember(in, "KillSignatureText"), signatures.GetTextCount(),
                         [&signatures](std::int32_t i) { return signatures.GetText(i); });
    m_background =
        FindByTitle(MultiplayerGameSettingsTextMember(in, "KillSignatureBackground"), signatures.GetBackgroundCount(),
                    [&signatures](std::int32_t i) { return signatures.GetBackground(i); });
    m_sound = FindByTitle(MultiplayerGameSettingsTextMember(in, "KillSignatureSound"), signatures.GetSoundCount(),
                          [&signatures](std::int32_t i) { return signatures.GetSoundDescription(i); });
    m_picture = FindByTitle(MultiplayerGameSettingsTextMember(in, "KillSignaturePicture"), signatures.GetPictureCount(),
                            [&signatures](std::int32_t i) { return signatures.GetPicture(i); });

    const Value& presets = JsonMemberRef(in, "Presets");
    // If ReadJsonValue leaves current untouched, -1 fails the range check below and selects
    // loadout 0.
    std::int32_t current = -1;
    webmoor::ReadJsonValue(JsonMemberRef(presets, "CurrentPreset"), current);
    // Narrowed before the range check, so the check sees the value that is really kept: 200
    // becomes -56 and falls back to 0, while 256 becomes 0 and passes.
    m_current = static_cast<std::int8_t>(current);
    if (m_current < 0 || m_current >= GetPresetCount())
        m_current = 0;
    const Value& list = JsonMemberRef(presets, "Presets");
    // The signature and current index are already set at this point; without an array only the
    // loadouts keep their earlier state.
    if (!list.isArray())
        return;
    // Stops at the shorter of the two lists and never adds loadouts, so surplus elements are
    // ignored. If there are no loadouts yet, nothing is read here.
    for (std::size_t i = 0; i < m_presets.size() && i < list.size(); ++i) {
        const Value& element = list[static_cast<webmoor::Json::ArrayIndex>(i)];
        // A null element leaves its loadout unchanged instead of resetting it.
        if (!element.isNull())
            m_presets[i].Deserialize(element);
    }
}
