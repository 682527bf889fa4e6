#pragma once

// The level kit's object states: the fields of the object state records
// behind the base state record, for every record class, and automaton
// states made of them (the content kit's writer, which the content tool
// writes its objects' automata with). Part of the level kit (LevelKit.h).

#include <cstdint>
#include <string>
#include <vector>

#include "automat/StateAutomat.h"
#include "contentkit/ObjectStateWriter.h"
#include "objects/GameObject.h"
#include "support/LevelKit.h"

namespace gametest {

// The object state records' fields and the states made of them are the
// content kit's, which the content tool writes the soldiers' states with.
using contentkit::BuildObjectStateFields;
using contentkit::ObjectState;
using contentkit::ObjectStateFields;
using contentkit::ObjectStateShape;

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
