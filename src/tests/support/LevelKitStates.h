#pragma once

// The level kit's object states: the fields of the object state records
// behind the base state record, for every record class, and automaton
// states made of them. Part of the level kit (LevelKit.h).

#include <cstdint>
#include <string>
#include <vector>

#include "automat/StateAutomat.h"
#include "objects/GameObject.h"
#include "support/LevelKit.h"

namespace gametest {

// The fields every object state record has, then the class's own: its
// animation names in file order (1 for types 20 and 26, 13 for 21, 10 for
// 15 and 19, 9 for 14, 16 to 18 and 22, 23; missing ones are empty) and
// its words (the rotation state's pair mode; the directional state's
// neighbour blending and no-cross-blend flag).
struct ObjectStateFields
{
    std::string animation;
    std::int32_t animationSpeed = 100;
    std::int32_t blendTime = 200;
    std::int32_t actionParam = 0;
    std::int32_t action = -1;
    std::string secondaryAnimation;
    std::string actionTarget;
    std::vector<std::string> names;
    std::vector<std::int32_t> words;
};

// How many names and words the record class of a state type adds.
inline void ObjectStateShape(std::int32_t type, std::size_t& names, std::size_t& words)
{
    names = words = 0;
    switch (type) {
    case 20:
    case 26: names = 1; break;
    case 21: names = 13; break;
    case 15:
    case 19: names = 10, words = 1; break;
    case 14:
    case 16:
    case 17:
    case 18:
    case 22:
    case 23: names = 9, words = 2; break;
    default: break;
    }
}

inline Bytes BuildObjectStateFields(std::int32_t type, const ObjectStateFields& f)
{
    RecordBytes out;
    out.String(f.animation).Word(f.animationSpeed).Word(f.blendTime).Word(f.actionParam).Word(f.action);
    out.String(f.secondaryAnimation).String(f.actionTarget);
    std::size_t names = 0;
    std::size_t words = 0;
    ObjectStateShape(type, names, words);
    for (std::size_t i = 0; i < names; ++i)
        out.String(i < f.names.size() ? f.names[i] : "");
    for (std::size_t i = 0; i < words; ++i)
        out.Word(i < f.words.size() ? f.words[i] : 0);
    return out.Get();
}

// An object state of the type with the record class's fields.
inline StateSpec ObjectState(std::int32_t type, const ObjectStateFields& fields = {},
                             std::vector<std::vector<std::int32_t>> transitions = {})
{
    StateSpec state;
    state.type = type;
    state.name = "state" + std::to_string(type);
    state.transitions = std::move(transitions);
    state.extra = BuildObjectStateFields(type, fields);
    return state;
}

// The record field (1-based) that names direction slots 1 to 9 of a
// directional state (slot 0 is the state's own animation).
constexpr std::int32_t kDirectionFieldOfSlot[10] = {0, 4, 6, 7, 2, 1, 3, 9, 8, 5};

// Fields of a directional state whose slots play "d<slot>"; the flags are
// its neighbour blending and no-cross-blend words.
inline ObjectStateFields DirectionFields(const std::vector<std::int32_t>& slots, bool blendNeighbours = false,
                                         bool noCrossBlend = false)
{
    ObjectStateFields fields;
    fields.names.resize(9);
    for (std::int32_t slot : slots) {
        const std::string name = "d" + std::to_string(slot);
        if (slot == 0)
            fields.animation = name;
        else
            fields.names[static_cast<std::size_t>(kDirectionFieldOfSlot[slot] - 1)] = name;
    }
    fields.words = {blendNeighbours ? 1 : 0, noCrossBlend ? 1 : 0};
    return fields;
}

// The model index of an animation in a set's list of file names
// ("<name>_bsdb"): its position + 3; -1 when the list lacks it.
inline std::int32_t AnimationIndexIn(const std::vector<std::string>& files, const std::string& name)
{
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i] == name + "_bsdb")
            return static_cast<std::int32_t>(i) + 3;
    return -1;
}

// The object runs an automaton of one state of the type, from that state;
// the automaton is kept in resources under id (mounted here).
inline void RunOneStateAutomaton(GameObject* object, LevelResources& resources, std::int32_t id, std::int32_t type)
{
    resources.Set(id, BuildAutomaton({ObjectState(type)}));
    resources.Mount();
    object->m_automaton = new StateAutomat(object, nullptr);
    object->m_automaton->InitFromResource(id);
    object->m_automaton->Restart();
}

} // namespace gametest
