/*
 * Builds one event for a movie and dispatches it on that movie's stage. The setters gather members
 * in m_data, which Data creates on first use, or List makes it an array; Succeed or Fail then
 * sends it through Dispatch, so the payload has to be complete before either is called. Without a
 * movie or a player no payload is made, and without a movie or a valid stage nothing is sent, so
 * callers need no checks of their own.
 */
#include "menus/EventAnswer.h"

#include "menus/MenuManager.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

EventAnswer::EventAnswer(const vantle::ASNativeEventState& request)
    : m_movie(request.fx)
{
}

EventAnswer::EventAnswer(vantle::RenderFX* movie)
    : m_movie(movie)
{
}

vantle::ASObject* EventAnswer::Data()
{
    // A list made by List is an object too, so members set after it land on that list. A plain
    // value from SetData is not, and is replaced by a new object.
    if (vantle::ASObject* object = m_data.toObject())
        return object;
    if (m_movie == nullptr || m_movie->getPlayer() == nullptr)
        return nullptr;
    // The value holds the new object from here on.
    m_data.setObject(new vantle::ASObject(m_movie->getPlayer()));
    return m_data.toObject();
}

void EventAnswer::SetValue(const char* name, const vantle::ASValue& value)
{
    if (vantle::ASObject* object = Data())
        object->setMember(vantle::String(name), value);
}

void EventAnswer::SetNumber(const char* name, double value)
{
    vantle::ASValue number;
    number.setNumber(value);
    SetValue(name, number);
}

void EventAnswer::SetBool(const char* name, bool value)
{
    vantle::ASValue flag;
    flag.setBool(value);
    SetValue(name, flag);
}

void EventAnswer::SetText(const char* name, const std::string& text)
{
    vantle::ASValue value;
    // Only the character pointer is passed on, so the text ends at its first zero byte.
    value.setString(vantle::String(text.c_str()));
    SetValue(name, value);
}

void EventAnswer::Succeed(const char* event)
{
    Dispatch(event, true, false, 0.0, std::string());
}

void EventAnswer::Fail(const char* event, double errorId, const std::string& message)
{
    Dispatch(event, false, true, errorId, message);
}

void EventAnswer::Dispatch(const char* event, bool success, bool withError, double errorId,
                           const std::string& message)
{
    if (m_movie == nullptr || event == nullptr)
        return;
    vantle::CharacterHandle stage = m_movie->getStageHandle();
    if (!stage.isValid())
        return;
    vantle::EventArgument arguments[4];
    arguments[0].name = vantle::String("data");
    // The payload goes out even when nothing was set; it is then the value's default state.
    arguments[0].value = m_data;
    arguments[1].name = vantle::String("success");
    arguments[1].value.setBool(success);
    arguments[2].name = vantle::String("errorID");
    arguments[2].value.setNumber(errorId);
    arguments[3].name = vantle::String("errorMSG");
    arguments[3].value.setString(vantle::String(message.c_str()));
    // The count picks how many leading arguments are sent: a success sends the first two, and the
    // error fields filled in above stay behind. The order of the array therefore matters.
    stage.dispatchEvent(vantle::String(event), arguments, withError ? 4 : 2);
}

void EventAnswer::Push(vantle::RenderFX* movie, const char* event)
{
    if (movie == nullptr || event == nullptr)
        return;
    vantle::CharacterHandle stage = movie->getStageHandle();
    if (stage.isValid())
        stage.dispatchEvent(vantle::String(event), nullptr, -1);
}

vantle::ASArray* EventAnswer::List()
{
    vantle::ASObject* held = m_data.toObject();
    // Only an array is reused. An object payload is replaced along with the members already set on
    // it, so List has to come before the setters.
    if (held != nullptr && held->is(vantle::CLASS_ARRAY))
        return static_cast<vantle::ASArray*>(held);
    if (m_movie == nullptr || m_movie->getPlayer() == nullptr)
        return nullptr;
    auto* list = new vantle::ASArray(m_movie->getPlayer());
    m_data.setObject(list);
    return list;
}

vantle::ASObject* EventAnswer::NewObject() const
{
    if (m_movie == nullptr || m_movie->getPlayer() == nullptr)
        return nullptr;
    return new vantle::ASObject(m_movie->getPlayer());
}

vantle::RenderFX* EventAnswer::CurrentMovie()
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus != nullptr ? menus->GetMovie(-1) : nullptr;
    vantle::RenderFX* fx = movie != nullptr ? movie->Player() : nullptr;
    // All three are checked here so that a caller can treat a non-null result as a movie ready to
    // take new script objects.
    if (fx == nullptr || fx->getRoot() == nullptr || fx->getPlayer() == nullptr)
        return nullptr;
    return fx;
}

std::string EventAnswer::SmallText(const std::string& text)
{
    const GameSettings* settings = GameSettings::GetInstance();
    // Without settings the language is unknown and the text stays as it is. In Japanese the
    // wrapping adds 23 characters, so 10 become 33.
    if (settings == nullptr || settings->language != StringTable::LANG_JP)
        return text;
    // Built as a string of its own length: a long description is never cut.
    return "<font size='-1'>" + text + "</font>";
}
