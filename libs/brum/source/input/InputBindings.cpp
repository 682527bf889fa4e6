/*
 * Maps actions to at most two key or mouse codes and one pad code, and turns those mappings into
 * text and back. The constructor sets defaults; Read replaces them from string properties through
 * Parse, then has KeepEachInputOnce strip inputs that several actions claim; Write stores the
 * Format text of every action. Mouse buttons and wheel directions share the key code space from
 * kMouseBase up, so one lookup serves both. FindKey and FindPad go the other way, from an input to
 * its action.
 */
#include "brum/input/InputBindings.h"

#include "brum/Console.h"
#include "brum/PropertyMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

namespace brum {

namespace {

// Indexed by Action, so the order must follow the enum. The names are also part of the property
// names that Read and Write use: renaming one cuts it off from bindings already stored.
constexpr const char* kActionNames[InputBindings::ACTION_COUNT] = {
    "moveForward", "moveBack", "moveLeft", "moveRight", "fire",          "aim",     "reload", "crouch",
    "sprint",      "jump",     "grenade",  "nextWeapon", "previousWeapon", "use",   "pause",
};

// Indexed by pad code; FindInput returns the index of the matching name as the code.
constexpr const char* kPadNames[InputBindings::PAD_INPUT_COUNT] = {
    "pad_a",          "pad_b",         "pad_x",           "pad_y",          "pad_back",        "pad_guide",
    "pad_start",      "pad_left_stick", "pad_right_stick", "pad_left_shoulder", "pad_right_shoulder",
    "pad_dpad_up",    "pad_dpad_down", "pad_dpad_left",   "pad_dpad_right", "pad_left_trigger", "pad_right_trigger",
};

// The position is the offset from kMouseBase, so "wheel_up" is code kMouseBase + 4.
constexpr const char* kMouseNames[] = {"mouse_left", "mouse_right", "mouse_middle", "wheel_down", "wheel_up"};
constexpr std::int32_t kMouseCount = static_cast<std::int32_t>(sizeof(kMouseNames) / sizeof(kMouseNames[0]));

// Framework key codes of the keys with names of their own.
constexpr std::int32_t kSpace = 73;
constexpr std::int32_t kShiftLeft = 92;
constexpr std::int32_t kShiftRight = 93;
// Digits take codes 0 to 9 and letters follow from 10, so 'c' is 10 + 2 = 12.
constexpr std::int32_t kFirstLetter = 10;
constexpr std::int32_t kLetterCount = 26;

// One-letter and one-digit names of the letters' and digits' keys.
char gKeyNames[kFirstLetter + kLetterCount][2];

const char* SingleName(std::int32_t key)
{
    // The name is written into static storage on each call, with the same text for the same key,
    // so the returned pointer stays valid afterwards.
    char* name = gKeyNames[key];
    name[0] = key < kFirstLetter ? static_cast<char>('0' + key) : static_cast<char>('a' + (key - kFirstLetter));
    name[1] = 0;
    return name;
}

// The input a word names: a key or mouse code (pad false) or a pad code.
bool FindInput(const std::string& word, std::int32_t& code, bool& pad)
{
    // Pad names are tried first, then every key code up to the last mouse code. Codes without a
    // name give null and are passed over. When nothing matches, code is left as the caller set it.
    for (std::int32_t i = 0; i < InputBindings::PAD_INPUT_COUNT; ++i)
        if (word == kPadNames[i]) {
            code = i;
            pad = true;
            return true;
        }
    pad = false;
    for (std::int32_t key = 0; key < InputBindings::kMouseBase + kMouseCount; ++key) {
        const char* name = InputBindings::GetKeyName(key);
        if (name != nullptr && word == name) {
            code = key;
            return true;
        }
    }
    return false;
}

} // namespace

InputBindings::InputBindings()
{
    // Two key slots and a pad slot, with kNone for a slot that stays free.
    const auto key = [](std::int32_t a, std::int32_t b, std::int32_t pad) {
        Binding binding;
        binding.keys[0] = a;
        binding.keys[1] = b;
        binding.pad = pad;
        return binding;
    };
    const auto letter = [](char c) { return kFirstLetter + (c - 'a'); };
    // The sticks move and look; the D-pad's up and down, which no action
    // takes, stay the menus'.
    mBindings[ACTION_MOVE_FORWARD] = key(letter('w'), kNone, kNone);
    mBindings[ACTION_MOVE_BACK] = key(letter('s'), kNone, kNone);
    mBindings[ACTION_MOVE_LEFT] = key(letter('a'), kNone, kNone);
    mBindings[ACTION_MOVE_RIGHT] = key(letter('d'), kNone, kNone);
    mBindings[ACTION_FIRE] = key(MOUSE_LEFT, kSpace, PAD_RIGHT_TRIGGER);
    mBindings[ACTION_AIM] = key(MOUSE_RIGHT, kNone, PAD_LEFT_TRIGGER);
    mBindings[ACTION_RELOAD] = key(letter('r'), kNone, PAD_X);
    mBindings[ACTION_CROUCH] = key(letter('c'), kNone, PAD_B);
    mBindings[ACTION_SPRINT] = key(kShiftLeft, kShiftRight, PAD_LEFT_STICK);
    mBindings[ACTION_JUMP] = key(letter('v'), kNone, PAD_A);
    mBindings[ACTION_GRENADE] = key(letter('g'), kNone, PAD_RIGHT_SHOULDER);
    mBindings[ACTION_NEXT_WEAPON] = key(MOUSE_WHEEL_DOWN, letter('q'), PAD_Y);
    mBindings[ACTION_PREVIOUS_WEAPON] = key(MOUSE_WHEEL_UP, kNone, PAD_DPAD_LEFT);
    mBindings[ACTION_USE] = key(letter('e'), kNone, PAD_LEFT_SHOULDER);
    mBindings[ACTION_PAUSE] = key(letter('p'), kNone, PAD_START);
}

InputBindings::Action InputBindings::FindKey(std::int32_t key) const
{
    // Free slots hold kNone, so without this check a search for kNone would find moveForward,
    // whose second slot is free by default. ACTION_COUNT stands for no action.
    if (key == kNone)
        return ACTION_COUNT;
    for (std::int32_t a = 0; a < ACTION_COUNT; ++a)
        if (mBindings[a].keys[0] == key || mBindings[a].keys[1] == key)
            return static_cast<Action>(a);
    return ACTION_COUNT;
}

InputBindings::Action InputBindings::FindPad(std::int32_t pad) const
{
    // By default the move actions have no pad input, so kNone would match moveForward here.
    if (pad == kNone)
        return ACTION_COUNT;
    for (std::int32_t a = 0; a < ACTION_COUNT; ++a)
        if (mBindings[a].pad == pad)
            return static_cast<Action>(a);
    return ACTION_COUNT;
}

const char* InputBindings::GetName(Action action)
{
    return action >= 0 && action < ACTION_COUNT ? kActionNames[action] : nullptr;
}

const char* InputBindings::GetKeyName(std::int32_t key)
{
    if (key >= 0 && key < kFirstLetter + kLetterCount)
        return SingleName(key);
    switch (key) {
    case kSpace: return "space";
    case kShiftLeft: return "shift_left";
    case kShiftRight: return "shift_right";
    default: break;
    }
    if (key >= kMouseBase && key < kMouseBase + kMouseCount)
        return kMouseNames[key - kMouseBase];
    return nullptr;
}

const char* InputBindings::GetPadName(std::int32_t pad)
{
    return pad >= 0 && pad < PAD_INPUT_COUNT ? kPadNames[pad] : nullptr;
}

std::string InputBindings::Format(const Binding& binding)
{
    std::string text;
    // Codes without a name add nothing, and the space is put in only between names, so the result
    // has no leading or double spaces and Parse can split it again.
    const auto add = [&text](const char* name) {
        if (name == nullptr)
            return;
        if (!text.empty())
            text += ' ';
        text += name;
    };
    add(GetKeyName(binding.keys[0]));
    add(GetKeyName(binding.keys[1]));
    add(GetPadName(binding.pad));
    return text;
}

// Reads names separated by white space in any order and skips words it does not know. The first
// two different keys count and further ones are ignored, while a later pad name replaces an
// earlier one: "a a b c pad_x pad_y" gives keys a and b with pad_y. The binding changes only when
// at least one name was recognised; otherwise the result is false.
bool InputBindings::Parse(const std::string& text, Binding& binding)
{
    Binding parsed;
    std::int32_t keys = 0;
    bool any = false;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::int32_t code = kNone;
        bool pad = false;
        if (!FindInput(word, code, pad))
            continue;
        // The second key is compared with the first so that a repeated word does not use up both
        // slots.
        if (pad)
            parsed.pad = code;
        else if (keys < 2 && (keys == 0 || parsed.keys[0] != code))
            parsed.keys[keys++] = code;
        any = true;
    }
    if (any)
        binding = parsed;
    return any;
}

void InputBindings::ApplyDeadZone(float& x, float& y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = y = 0.0f;
        return;
    }
    const float length = std::sqrt(x * x + y * y);
    if (length <= kDeadZone) {
        x = y = 0.0f;
        return;
    }
    // A diagonal can be longer than 1: (1, 1) has length 1.414, is capped at 1 and comes out as
    // about (0.707, 0.707).
    const float stretched = std::fmin((length - kDeadZone) / (1.0f - kDeadZone), 1.0f);
    x = x / length * stretched;
    y = y / length * stretched;
}

void InputBindings::Read(const PropertyMap& properties)
{
    // Marks the actions whose binding came from a property, because KeepEachInputOnce ranks those
    // above the defaults.
    bool read[ACTION_COUNT] = {};
    for (std::int32_t a = 0; a < ACTION_COUNT; ++a) {
        const std::string name = std::string("last.bind.") + kActionNames[a];
        const PropertyMap::Lookup found = properties.GetProperty(name, PropertyMap::TYPE_STRING);
        if (found.status != PropertyMap::STATUS_FOUND)
            continue;
        read[a] = Parse(found.value.text, mBindings[a]);
        if (!read[a])
            Println("bind.%s: no input named in \"%s\", the default stays", kActionNames[a],
                    found.value.text.c_str());
    }
    // Conflicts can be settled only once all actions are read, since a later action may claim an
    // input of an earlier one.
    KeepEachInputOnce(read);
}

void InputBindings::KeepEachInputOnce(const bool read[ACTION_COUNT])
{
    // An input belongs to the last line of the file that names it, as the
    // file is written in the actions' order; a default gives up to any line.
    std::int32_t order[ACTION_COUNT];
    // Fills order with each action exactly once: first those that were read, from last to first,
    // then the defaults from first to last. Whoever comes earlier in order keeps a contested
    // input. If fire and jump both read "space", jump comes later in the actions and keeps it.
    std::int32_t count = 0;
    for (std::int32_t a = ACTION_COUNT - 1; a >= 0; --a)
        if (read[a])
            order[count++] = a;
    for (std::int32_t a = 0; a < ACTION_COUNT; ++a)
        if (!read[a])
            order[count++] = a;
    std::vector<std::int32_t> takenKeys;
    std::vector<std::int32_t> takenPads;
    const auto taken = [](const std::vector<std::int32_t>& list, std::int32_t code) {
        return code != kNone && std::find(list.begin(), list.end(), code) != list.end();
    };
    for (const std::int32_t a : order) {
        Binding& binding = mBindings[a];
        // The binding is rebuilt from empty, so a surviving second key moves up into the first
        // slot when the first key was taken.
        Binding kept;
        std::int32_t keys = 0;
        for (const std::int32_t key : binding.keys)
            if (key != kNone && !taken(takenKeys, key))
                kept.keys[keys++] = key;
        if (!taken(takenPads, binding.pad))
            kept.pad = binding.pad;
        // This action's inputs are recorded after its own slots were checked, so they block only
        // the actions that follow in order.
        for (std::int32_t k = 0; k < keys; ++k)
            takenKeys.push_back(kept.keys[k]);
        if (kept.pad != kNone)
            takenPads.push_back(kept.pad);
        binding = kept;
    }
}

void InputBindings::Write(PropertyMap& properties) const
{
    // All bindings are collected first and handed over in a single call.
    std::vector<std::pair<std::string, PropertyMap::Value>> values;
    for (std::int32_t a = 0; a < ACTION_COUNT; ++a)
        values.emplace_back(std::string("bind.") + kActionNames[a], PropertyMap::Value::String(Format(mBindings[a])));
    properties.SetPersistentProperties(values);
}

} // namespace brum
