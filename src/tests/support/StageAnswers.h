/*
 * Registers one native callback per requested event type on a movie's stage and turns each event
 * it hears into plain JSON. The constructor subscribes, the movie then calls the static handler as
 * it dispatches, and the handler converts the event's members recursively and appends one record
 * to the list that callers read. Records keep arrival order across all types and pile up until
 * cleared; clearing leaves the subscriptions in place.
 */
#pragma once

// The online managers' menu answers as they reach a movie's stage: each
// event of the listened types with its "data" and "success" taken as JSON
// (an array with elements as a JSON array, any other object as a JSON
// object of the members the answers use), so that tests and fuzz targets
// read them after the movie's values are gone.

#include <string>
#include <vector>

#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "webmoor/Json.h"

namespace gametest {

// The listeners hold this object's address, so it has to stay alive and in place for as long as
// the movie can dispatch the listened events.
class StageAnswers
{
public:
    struct Answer
    {
        std::string type;
        // Stays JSON null when the event has no such member or holds it as undefined.
        webmoor::Json::Value data;
        webmoor::Json::Value success;
        // Of a failure answer; null otherwise.
        webmoor::Json::Value errorID;
        webmoor::Json::Value errorMSG;
    };

    StageAnswers(vantle::RenderFX* movie, const std::vector<std::string>& types)
    {
        vantle::CharacterHandle stage = movie ? movie->getStageHandle() : vantle::CharacterHandle();
        for (const std::string& type : types)
            stage.addEventListener(vantle::String(type.c_str()), &StageAnswers::Heard, this, false, 0);
    }

    // The next event heard may reallocate the list, so copy an answer that must outlast further
    // movie updates.
    const std::vector<Answer>& Answers() const { return m_answers; }
    void Clear() { m_answers.clear(); }

    static webmoor::Json::Value ToJson(const vantle::ASValue& value, int depth = 0)
    {
        if (value.isBool())
            return webmoor::Json::Value(value.toBool());
        if (value.isNumber())
            return webmoor::Json::Value(value.toNumber());
        vantle::ASObject* object = value.toObject();
        // The depth limit ends cyclic object graphs: objects at depths 0 to 4 are expanded, and
        // one at depth 5 becomes its string form.
        if (object == nullptr || depth > 4) {
            if (value.isUndefined())
                return webmoor::Json::Value();
            return webmoor::Json::Value(value.toString().c_str());
        }
        auto* array = dynamic_cast<vantle::ASArray*>(object);
        // An empty array fails this test and goes through the member lookup below, so with none of
        // those members set it yields {} rather than [].
        if (array != nullptr && array->size() > 0) {
            webmoor::Json::Value elements(webmoor::Json::arrayValue);
            for (std::int32_t i = 0; i < array->size(); ++i) {
                vantle::ASValue element;
                array->getAt(i, &element);
                elements.append(ToJson(element, depth + 1));
            }
            return elements;
        }
        static const char* const kMembers[] = {"id",    "friendName", "score", "rank", "rankIcon", "title",
                                               "desc",  "time",       "link",  "items", "size",     "trophyId", "strId",
                                               "name",  "isOnline",   "icon",  "isFriend", "numFriends",
                                               "playerName", "avatar", "isMuted", "playerID", "state", "isLeader"};
        webmoor::Json::Value members(webmoor::Json::objectValue);
        // Members missing from the list are dropped without notice, so an answer's new field has
        // to be added there before a test can see it.
        for (const char* name : kMembers) {
            vantle::ASValue member;
            if (object->getMember(vantle::String(name), &member) && !member.isUndefined())
                members[name] = ToJson(member, depth + 1);
        }
        return members;
    }

private:
    static void Heard(const vantle::ASNativeEventState& state)
    {
        auto* self = static_cast<StageAnswers*>(state.userData);
        Answer answer;
        answer.type = state.type.c_str();
        // An event value that is no object is still recorded, with its type alone.
        if (vantle::ASObject* event = state.event.toObject()) {
            // One variable serves all four lookups; testing each getMember result keeps an earlier
            // member's value from being taken for a missing one.
            vantle::ASValue member;
            if (event->getMember(vantle::String("data"), &member))
                answer.data = ToJson(member);
            if (event->getMember(vantle::String("success"), &member))
                answer.success = ToJson(member);
            if (event->getMember(vantle::String("errorID"), &member))
                answer.errorID = ToJson(member);
            if (event->getMember(vantle::String("errorMSG"), &member))
                answer.errorMSG = ToJson(member);
        }
        self->m_answers.push_back(answer);
    }

    std::vector<Answer> m_answers;
};

} // namespace gametest
