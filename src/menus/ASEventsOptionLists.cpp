#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"

#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

// The language list and the advanced options list of the options screens.
// Both only read the settings; the choices come back through
// "ON_LANGUAGE_SELECTED" and "SAVE_OPTION", whose ids these lists give.

namespace {

// The list order, which puts Spanish before Italian; the codes are those the
// language choice maps back to the same index (Portuguese by its pack code).
struct LanguageEntry
{
    const char* name;
    const char* code;
    std::int32_t language;
};
constexpr LanguageEntry kLanguages[] = {
    {"English", "en", 0},   {"Francais", "fr", 1},   {"Deutsch", "de", 2},    {"Espanol", "es", 4},
    {"Italiano", "it", 3},  {"Nihongo", "ja", 5},    {"Hangungmal", "ko", 6}, {"Mandarin", "zh", 7},
    {"Portuguese", "br", 8}, {"Russkiy yazyk", "ru", 9},
};
// The settings' "no language chosen yet", which the texts show as English.
constexpr std::uint32_t kASEventsOptionListsLanguageNotChosen = 10;

// The on/off options by the id "SAVE_OPTION" stores them under.
struct AdvancedOption
{
    std::int32_t label;
    std::int32_t id;
    bool GameSettings::*flag;
};
constexpr AdvancedOption kAdvancedOptions[] = {
    {0x400F4, 10, &GameSettings::aimAssist},        {0x40111, 11, &GameSettings::blood},
    {0x40118, 12, &GameSettings::advancedOption12}, {0x40119, 13, &GameSettings::advancedOption13},
    {0x4011A, 17, &GameSettings::hints},
};

// A new element of the answer's list, stored at its index.
vantle::ASObject* AddEntry(EventAnswer& answer, vantle::ASArray& list, std::int32_t index)
{
    vantle::ASObject* entry = answer.NewObject();
    if (entry == nullptr)
        return nullptr;
    vantle::ASValue value;
    value.setObject(entry);
    list.setAt(index, value);
    return entry;
}

} // namespace

void onGetLanguages(const vantle::ASNativeEventState& state)
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    // An index above the unchosen value marks no language.
    const std::uint32_t current = settings->language == kASEventsOptionListsLanguageNotChosen ? 0u : settings->language;
    std::int32_t index = 0;
    for (const LanguageEntry& language : kLanguages) {
        if (vantle::ASObject* entry = AddEntry(answer, *list, index)) {
            entry->setMember(vantle::String("name"), menuanswer::Text(language.name));
            entry->setMember(vantle::String("id"), menuanswer::Text(language.code));
            entry->setMember(vantle::String("selected"),
                             menuanswer::Flag(current == static_cast<std::uint32_t>(language.language)));
        }
        ++index;
    }
    answer.Succeed("LANGUAGES_READY");
}

void askForAdvanced(const vantle::ASNativeEventState& state)
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings == nullptr)
        return;
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    std::int32_t index = 0;
    for (const AdvancedOption& option : kAdvancedOptions) {
        if (vantle::ASObject* entry = AddEntry(answer, *list, index)) {
            entry->setMember(vantle::String("label"), menuanswer::Text(menuanswer::Localised(option.label)));
            vantle::ASValue id;
            id.setNumber(option.id);
            entry->setMember(vantle::String("id"), id);
            entry->setMember(vantle::String("value"), menuanswer::Flag(settings->*option.flag));
        }
        ++index;
    }
    answer.Succeed("ADVANCED_PRESETS_READY");
}
