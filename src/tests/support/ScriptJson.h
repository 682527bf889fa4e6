#pragma once

// A script value as JSON, for tests that compare what a native or a handler
// built with a JSON text: whole numbers as integers, undefined as null,
// arrays by element and other objects by member (six levels deep at most;
// deeper objects as their text).

#include <cmath>
#include <cstdint>
#include <string>

#include "vantle/core/array.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"

namespace gametest {

inline webmoor::Json::Value ScriptJson(const vantle::ASValue& value, int depth = 0)
{
    using Json = webmoor::Json::Value;
    if (value.isBool())
        return Json(value.toBool());
    if (value.isNumber()) {
        const double n = value.toNumber();
        return n == std::floor(n) ? Json(static_cast<::Json::Int64>(n)) : Json(n);
    }
    if (value.isUndefined())
        return Json();
    vantle::ASObject* object = value.toObject();
    if (object == nullptr || depth > 6)
        return Json(value.toCStr());
    if (auto* list = dynamic_cast<vantle::ASArray*>(object)) {
        Json elements(::Json::arrayValue);
        for (std::int32_t i = 0; i < list->size(); ++i) {
            vantle::ASValue element;
            list->getAt(i, &element);
            elements.append(ScriptJson(element, depth + 1));
        }
        return elements;
    }
    Json members(::Json::objectValue);
    vantle::array<vantle::ASValue> keys;
    object->enumerateKeys(keys);
    for (std::int32_t i = 0; i < keys.size(); ++i) {
        vantle::ASValue member;
        object->getMember(keys[i].toString(), &member);
        members[keys[i].toCStr()] = ScriptJson(member, depth + 1);
    }
    return members;
}

// The compact JSON text, without the writer's closing line end.
inline std::string CompactJson(const webmoor::Json::Value& json)
{
    std::string text = webmoor::WriteJson(json);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace gametest
