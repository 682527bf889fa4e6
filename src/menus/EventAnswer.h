#pragma once

#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>

namespace vantle {
class ASObject;
class RenderFX;
struct ASNativeEventState;
}

// One answer of the game to a movie: an event dispatched on the stage of
// the movie that asked, carrying "data" and "success" (true when the request
// was served) and, for a failure that reports an error, "errorID" and
// "errorMSG", always in that order. The payload is a new script object of
// the asking movie's player, whose members the handler sets by name, or a
// plain value. The movie's listeners run before Send returns, and may raise
// further requests: the answer copies what it is given and keeps nothing of
// the request.
class EventAnswer
{
public:
    // An answer to the movie that raised the request.
    explicit EventAnswer(const vantle::ASNativeEventState& request);
    // An answer to a movie (null: an answer that goes nowhere).
    explicit EventAnswer(vantle::RenderFX* movie);
    EventAnswer(const EventAnswer&) = delete;
    EventAnswer& operator=(const EventAnswer&) = delete;

    // The payload object, made in the movie's player on first use; null
    // without a movie or a player.
    vantle::ASObject* Data();
    // Members of the payload object.
    void SetNumber(const char* name, double value);
    void SetBool(const char* name, bool value);
    void SetText(const char* name, const std::string& text);
    void SetValue(const char* name, const vantle::ASValue& value);
    // A plain payload in place of the object.
    void SetData(const vantle::ASValue& value) { m_data = value; }

    // The answer dispatched: "data", "success" true.
    void Succeed(const char* event);
    // A failure: "data", "success" false, "errorID", "errorMSG".
    void Fail(const char* event, double errorId, const std::string& message);

    // An event with no arguments on a movie's stage (nothing without one).
    static void Push(vantle::RenderFX* movie, const char* event);

private:
    void Dispatch(const char* event, bool success, bool withError, double errorId, const std::string& message);

    vantle::RenderFX* m_movie = nullptr;
    vantle::ASValue m_data;
};
