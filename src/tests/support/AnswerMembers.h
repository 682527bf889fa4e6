#pragma once

// The answers that reach a movie's stage with every named member of their
// "data", for tests that check which members an answer carries as well as
// their values: each answer's type, "success", "errorID" and "errorMSG" as
// text, the named members of "data" (an object, or a list's named members)
// and, for a list, each element's members. Script objects keep no order of
// their members, so the members are listed as the object enumerates them.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

namespace gametest {

using AnswerFields = std::vector<std::pair<std::string, std::string>>;

// A value as text: flags as "true" and "false", whole numbers without
// decimals, other numbers with two, a list as "[a,b]", undefined as
// "undefined".
inline std::string ShownValue(const vantle::ASValue& value)
{
    if (value.isUndefined())
        return "undefined";
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isNumber()) {
        const double number = value.toNumber();
        char text[48];
        if (number == std::floor(number) && std::fabs(number) < 1e15)
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
        else
            std::snprintf(text, sizeof text, "%.2f", number);
        return text;
    }
    if (auto* list = dynamic_cast<vantle::ASArray*>(value.toObject())) {
        std::string text = "[";
        for (std::int32_t i = 0; i < list->size(); ++i) {
            vantle::ASValue element;
            list->getAt(i, &element);
            text += (i > 0 ? "," : "") + ShownValue(element);
        }
        return text + "]";
    }
    return value.toCStr();
}

// The named members of an object (a list's elements are not named members).
inline AnswerFields NamedMembers(vantle::ASObject* object)
{
    AnswerFields members;
    if (object == nullptr)
        return members;
    vantle::array<vantle::ASValue> keys;
    object->enumerateKeys(keys);
    auto* list = dynamic_cast<vantle::ASArray*>(object);
    for (std::int32_t i = 0; i < keys.size(); ++i) {
        if (list != nullptr && keys[i].isNumber())
            continue;
        vantle::ASValue value;
        object->getMember(keys[i].toString(), &value);
        members.push_back({keys[i].toCStr(), ShownValue(value)});
    }
    return members;
}

inline std::set<std::string> MemberNames(const AnswerFields& members)
{
    std::set<std::string> names;
    for (const auto& member : members)
        names.insert(member.first);
    return names;
}

// The text of a member; "absent" when there is none.
inline std::string MemberValue(const AnswerFields& members, const std::string& name)
{
    for (const auto& member : members)
        if (member.first == name)
            return member.second;
    return "absent";
}

class AnswerMembers
{
public:
    struct Answer
    {
        std::string type;
        std::string success;
        std::string errorID;
        std::string errorMSG;
        // "data" as text (an object's text for an object).
        std::string dataText;
        AnswerFields data;
        std::vector<AnswerFields> elements;
    };

    AnswerMembers(vantle::RenderFX& movie, const std::vector<std::string>& types)
    {
        for (const std::string& type : types)
            movie.getStageHandle().addEventListener(vantle::String(type.c_str()), &AnswerMembers::Listen, this,
                                                    false, 0);
    }
    AnswerMembers(const AnswerMembers&) = delete;
    AnswerMembers& operator=(const AnswerMembers&) = delete;

    std::vector<Answer> answers;

private:
    static std::string Member(const vantle::ASValue& event, const char* name)
    {
        vantle::ASValue member;
        return event.getMember(vantle::String(name), &member) ? ShownValue(member) : "undefined";
    }
    static void Listen(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<AnswerMembers*>(state.userData);
        Answer answer;
        answer.type = state.type.c_str();
        answer.success = Member(state.event, "success");
        answer.errorID = Member(state.event, "errorID");
        answer.errorMSG = Member(state.event, "errorMSG");
        vantle::ASValue data;
        if (state.event.getMember(vantle::String("data"), &data)) {
            answer.dataText = ShownValue(data);
            answer.data = NamedMembers(data.toObject());
            if (auto* list = dynamic_cast<vantle::ASArray*>(data.toObject())) {
                for (std::int32_t i = 0; i < list->size(); ++i) {
                    vantle::ASValue element;
                    list->getAt(i, &element);
                    answer.elements.push_back(NamedMembers(element.toObject()));
                }
            }
        }
        self->answers.push_back(answer);
    }
};

} // namespace gametest
