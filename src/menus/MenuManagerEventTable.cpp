/*
 * Links native code with a movie's script in both directions, adding a native handler to the
 * dispatcher that a script class's method returns and pushing named events to a movie; without a
 * loaded player both calls do nothing.
 */
#include "menus/MenuManager.h"

#include "menus/EventAnswer.h"

#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/as3FunctionCall.h"

void MenuManager::AddScriptEventListener(std::int32_t movie, const char* package, const char* className,
                                         const char* method, const char* event, vantle::NativeEventHandler handler)
{
    Movie* entry = GetMovie(movie);
    vantle::RenderFX* player = entry != nullptr ? entry->Player() : nullptr;
    if (player == nullptr || package == nullptr || className == nullptr || method == nullptr || event == nullptr ||
        handler == nullptr)
        return;
    // Script called below may unload this movie: the run holds on to it and puts off a StopPlayer
    // until the run ends.
    MovieRun run(*this, *entry);
    vantle::weak_ptr<vantle::ASObject> cls(player->findClass(package, className).get());
    if (cls.get() == nullptr)
        return;
    vantle::CharacterHandle dispatcher(vantle::invokeMethod(cls, vantle::String(method), nullptr, 0));
    dispatcher.addEventListener(vantle::String(event), handler, nullptr, false, 0);
}

void MenuManager::PushStageEvent(std::int32_t movie, const char* event)
{
    // A negative index is refused here, so -1 does not stand for the current movie.
    Movie* entry = movie < 0 ? nullptr : GetMovie(movie);
    if (entry == nullptr || entry->Player() == nullptr)
        return;
    MovieRun run(*this, *entry);
    EventAnswer::Push(entry->Player(), event);
}
