#pragma once

#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>

namespace vantle {
class ASArray;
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
    // The payload as a list, made in the movie's player on first use (in
    // place of any object payload); null without a movie or a player. The
    // elements are objects from NewObject, appended in order.
    vantle::ASArray* List();
    // A new object of the movie's player for a list element or a member,
    // with no reference yet (the value that stores it holds it); null
    // without a movie or a player.
    vantle::ASObject* NewObject() const;

    // The answer dispatched: "data", "success" true.
    void Succeed(const char* event);
    // A failure: "data", "success" false, "errorID", "errorMSG".
    void Fail(const char* event, double errorId, const std::string& message);
    // A failure that no error code names: "errorID" -1.
    void Fail(const char* event, const std::string& message) { Fail(event, -1.0, message); }

    // An event with no arguments on a movie's stage (nothing without one).
    static void Push(vantle::RenderFX* movie, const char* event);

    // Where a push that no request triggered goes: the current menu movie
    // when it is loaded (null when there is none, or it has no root or no
    // player, so that an answer made for it sends nothing).
    static vantle::RenderFX* CurrentMovie();

    // A store list's description as the language shows it: Japanese in a
    // smaller font, every other language as it is. Never cut.
    static std::string SmallText(const std::string& text);

private:
    void Dispatch(const char* event, bool success, bool withError, double errorId, const std::string& message);

    vantle::RenderFX* m_movie = nullptr;
    vantle::ASValue m_data;
};
