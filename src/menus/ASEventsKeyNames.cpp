#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"

#include "brum/PropertyMap.h"
#include "brum/input/InputBindings.h"
#include "hud/HudBindings.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

// What the settings page's controls rows show: for each action of play, its
// row's text, the action's label of the menu strings (its own name when the
// strings have none) and its first key as the player reads it ("Fire: Left
// mouse button"), or the prompt of the rebinding that waits for its key
// ("Fire: Press a key…"); an action with no key shows its label alone. The
// same answer marks the page's chosen values. It reads the player's
// bindings and settings and changes nothing.

namespace {

// A text of the menu strings by its entry name; null when there is none.
const char* MenuString(const StringTable* strings, std::int32_t pack, const std::string& name)
{
    const char* text = strings != nullptr ? strings->FindStringByName(pack, name.c_str()) : nullptr;
    return text != nullptr && *text != '\0' ? text : nullptr;
}

} // namespace

std::string ReadableKeyName(std::int32_t key)
{
    const char* word = brum::InputBindings::GetKeyName(key);
    if (word == nullptr)
        return {};
    const StringTable* strings = StringTable::GetInstance();
    const std::int32_t pack = strings != nullptr ? strings->FindPack("menu") : -1;
    if (const char* named = MenuString(strings, pack, std::string("key_") + word))
        return named;
    std::string name = word;
    // A letter's or a digit's own word: the key's cap.
    if (name.size() == 1)
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

namespace {

// The settings page's rows marked: for each choice, "mark_<choice>" true
// when it is the row's value (a slider's the nearest of its five stops),
// false for the others.
void MarkChoices(EventAnswer& answer)
{
    const GameSettings* settings = GameSettings::GetInstance();
    const auto stops = [&answer](const char* row, std::uint32_t value) {
        const std::uint32_t nearest = (std::min<std::uint32_t>(value, 100) + 12) / 25 * 25;
        for (const std::uint32_t stop : {0u, 25u, 50u, 75u, 100u})
            answer.SetBool(("mark_" + std::string(row) + "_" + std::to_string(stop)).c_str(), stop == nearest);
    };
    if (settings != nullptr) {
        stops("sensitivity", settings->controlsSensitivity);
        stops("music", settings->musicVolume);
        stops("effects", settings->soundsVolume);
        answer.SetBool("mark_invert_on", settings->invertYAxis);
        answer.SetBool("mark_invert_off", !settings->invertYAxis);
    }
    const StringTable* strings = StringTable::GetInstance();
    const bool french = strings != nullptr && strings->GetLanguage() == StringTable::LANG_FR;
    answer.SetBool("mark_language_fr", french);
    answer.SetBool("mark_language_en", !french);
    const bool fullScreen = WindowFullScreen();
    answer.SetBool("mark_full_screen", fullScreen);
    answer.SetBool("mark_windowed", !fullScreen);
}

void AnswerKeyNames(EventAnswer& answer)
{
    using brum::InputBindings;
    const InputBindings& bindings = HudBindings::Player();
    const StringTable* strings = StringTable::GetInstance();
    const std::int32_t pack = strings != nullptr ? strings->FindPack("menu") : -1;
    for (std::int32_t a = 0; a < InputBindings::ACTION_COUNT; ++a) {
        const auto action = static_cast<InputBindings::Action>(a);
        const char* name = InputBindings::GetName(action);
        const char* label = MenuString(strings, pack, name);
        std::string row = label != nullptr ? label : name;
        if (HudBindings::AwaitedAction() == action) {
            const char* prompt = MenuString(strings, pack, "press_a_key");
            row += std::string(": ") + (prompt != nullptr ? prompt : "Press a key...");
        } else if (const std::string key = ReadableKeyName(bindings.Get(action).keys[0]); !key.empty()) {
            row += ": " + key;
        }
        answer.SetText(name, row);
    }
    MarkChoices(answer);
    answer.Succeed("KEY_NAMES_READY");
}

} // namespace

bool WindowFullScreen()
{
    // The window's switch as the platform keeps it: set this run once the
    // player has switched (by the page or Alt+Enter), else as the last run
    // left it.
    const brum::PropertyMap* properties = brum::PropertyMap::sThis;
    if (properties == nullptr)
        return false;
    auto found = properties->GetProperty("window.fullscreen", brum::PropertyMap::TYPE_BOOL);
    if (found.status != brum::PropertyMap::STATUS_FOUND)
        found = properties->GetProperty("last.window.fullscreen", brum::PropertyMap::TYPE_BOOL);
    return found.status == brum::PropertyMap::STATUS_FOUND && found.value.b;
}

void askForKeyNames(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    AnswerKeyNames(answer);
}

void PushKeyNames()
{
    EventAnswer answer(EventAnswer::CurrentMovie());
    AnswerKeyNames(answer);
}
