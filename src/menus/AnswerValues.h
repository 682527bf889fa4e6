#pragma once

// The values the menus' answers are built from: texts (none reads as ""),
// numbers, flags, objects, and a string-pack text by id ("" without the
// string table or the entry).

#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>

namespace menuanswer {

inline vantle::ASValue Text(const char* text)
{
    vantle::ASValue value;
    value.setString(vantle::String(text != nullptr ? text : ""));
    return value;
}

inline vantle::ASValue Text(const std::string& text) { return Text(text.c_str()); }

inline vantle::ASValue Number(double number)
{
    vantle::ASValue value;
    value.setNumber(number);
    return value;
}

inline vantle::ASValue Flag(bool flag)
{
    vantle::ASValue value;
    value.setBool(flag);
    return value;
}

// A member of an answer's object: Set goes through the object's own setter
// (a property's set hook runs), Put defines the member as it is.
inline void Set(vantle::ASObject& object, const char* name, const vantle::ASValue& value)
{
    object.setMember(vantle::String(name), value);
}

inline void Put(vantle::ASObject& object, const char* name, const vantle::ASValue& value)
{
    object.putMember(vantle::String(name), value);
}

inline vantle::ASValue Object(vantle::ASObject* object)
{
    vantle::ASValue value;
    value.setObject(object);
    return value;
}

inline const char* Localised(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(id) : nullptr;
    return text != nullptr ? text : "";
}

} // namespace menuanswer
