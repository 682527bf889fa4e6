#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"

#include "brum/input/InputBindings.h"
#include "hud/HudBindings.h"
#include "shell/StringTable.h"

#include <cstdint>
#include <string>

// What the settings page's controls rows show: for each action of play, its
// row's text, the action's label of the menu strings (its own name when the
// strings have none) and the name of its first key as the bindings name it
// ("Fire: mouse_left"); an action with no key shows its label alone. It
// reads the player's bindings and changes nothing.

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
        const char* label = strings != nullptr ? strings->FindStringByName(pack, name) : nullptr;
        std::string row = label != nullptr && *label != '\0' ? label : name;
        if (const char* key = InputBindings::GetKeyName(bindings.Get(action).keys[0]))
            row += std::string(": ") + key;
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
