#pragma once

#include "contentkit/AutomatonWriter.h"
#include "contentkit/RecordWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// The fields every object state record has behind the base state record,
// then the class's own: its animation names in file order (1 for types 20
// and 26, 13 for 21, 10 for 15 and 19, 9 for 14, 16 to 18 and 22, 23;
// missing ones are empty) and its words (the rotation state's pair mode;
// the directional state's neighbour blending and no-cross-blend flag). The
// entry action (-1 none) runs with its argument when the state is entered.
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
void ObjectStateShape(std::int32_t type, std::size_t& names, std::size_t& words);

Bytes BuildObjectStateFields(std::int32_t type, const ObjectStateFields& f);

// An object state of the type with the record class's fields, named
// "state<type>".
StateSpec ObjectState(std::int32_t type, const ObjectStateFields& fields = {},
                      std::vector<std::vector<std::int32_t>> transitions = {});

} // namespace contentkit
