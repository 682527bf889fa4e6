#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"

#include "brum/input/InputBindings.h"
#include "hud/HudBindings.h"
#include "shell/StringTable.h"

#include <cctype>
#include <cstdint>
#include <string>

// What the settings page's controls rows show: for each action of play, its
// row's text, the action's label of the menu strings (its own name when the
// strings have none) and its first key as the player reads it ("Fire: Left
// mouse button"), or the prompt of the rebinding that waits for its key
// ("Fire: Press a key…"); an action with no key shows its label alone. It
// reads the player's bindings and changes nothing.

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
    answer.Succeed("KEY_NAMES_READY");
}

} // namespace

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
