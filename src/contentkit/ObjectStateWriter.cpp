/*
 * Serialises the fields of an object state and wraps them in a StateSpec. ObjectState fills in the
 * type, name and transitions and takes its extra bytes from BuildObjectStateFields, which writes
 * the common fields and then asks ObjectStateShape how many names and words to append. Neither
 * count goes into the bytes, so the type alone fixes the layout.
 */
#include "contentkit/ObjectStateWriter.h"

#include <utility>

namespace contentkit {

void ObjectStateShape(std::int32_t type, std::size_t& names, std::size_t& words)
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
    // A type without a case keeps both counts at 0, so its record ends after the common fields.
    default: break;
    }
}

Bytes BuildObjectStateFields(std::int32_t type, const ObjectStateFields& f)
{
    RecordWriter out;
    out.String(f.animation).Word(f.animationSpeed).Word(f.blendTime).Word(f.actionParam).Word(f.action);
    out.String(f.secondaryAnimation).String(f.actionTarget);
    std::size_t names = 0;
    std::size_t words = 0;
    ObjectStateShape(type, names, words);
    // Fits the list to the type's shape: for type 15, two given names are followed by eight empty
    // strings, and an eleventh name would be dropped.
    for (std::size_t i = 0; i < names; ++i)
        out.String(i < f.names.size() ? f.names[i] : "");
    for (std::size_t i = 0; i < words; ++i)
        out.Word(i < f.words.size() ? f.words[i] : 0);
    return out.Get();
}

StateSpec ObjectState(std::int32_t type, const ObjectStateFields& fields,
                      std::vector<std::vector<std::int32_t>> transitions)
{
    StateSpec state;
    state.type = type;
    state.name = "state" + std::to_string(type);
    state.transitions = std::move(transitions);
    state.extra = BuildObjectStateFields(type, fields);
    return state;
}

} // namespace contentkit
