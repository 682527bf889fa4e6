/*
 * Builds the event table and connects it to movie stages. AddStageListeners puts every entry on a
 * stage; after that a movie can add or remove single listeners, or clear them, by raising events
 * that are themselves in the table. Requests choose a handler only by name through RequestedEntry,
 * so a movie can reach no handler outside the table. The file also holds the handler that plays
 * menu sounds.
 */
#include "menus/ASEvents.h"
#include "menus/EventRequest.h"

#include "resources/AKLogger.h"
#include "sound/SoundManager.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

#include <cstring>
#include <string>

namespace ASEvents {

#define ARKWARDEN_EVENT_TABLE_ENTRY(name, handler) {name, &handler},
// The row count has to match kTableSize: more rows do not compile, while fewer leave entries with
// a null name, which the loops below would hand to strcmp.
const Entry kTable[kTableSize] = {ARKWARDEN_EVENT_TABLE(ARKWARDEN_EVENT_TABLE_ENTRY)};
#undef ARKWARDEN_EVENT_TABLE_ENTRY

EventHandler Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const Entry& entry : kTable)
        if (std::strcmp(entry.name, name) == 0)
            return entry.handler;
    return nullptr;
}

void AddStageListeners(vantle::RenderFX& movie)
{
    vantle::CharacterHandle stage = movie.getStageHandle();
    if (!stage.isValid())
        return;
    stage.addEventListener(vantle::String("PlaySound"), &OnPlaySound, nullptr, false, 0);
    for (const Entry& entry : kTable)
        stage.addEventListener(vantle::String(entry.name), entry.handler, nullptr, false, 0);
}

} // namespace ASEvents

namespace {

// The request's member "data" (undefined when the event has none).
vantle::ASValue RequestData(const vantle::ASNativeEventState& state)
{
    vantle::ASValue data;
    // Reset on failure, so the result does not depend on what a failed lookup left in data.
    if (!state.event.getMember(vantle::String("data"), &data))
        data = vantle::ASValue();
    return data;
}

// The stage of the movie that raised the event; empty without one.
vantle::CharacterHandle RequestStage(const vantle::ASNativeEventState& state)
{
    return state.fx != nullptr ? state.fx->getStageHandle() : vantle::CharacterHandle();
}

// The table's entry named by the request's "eventName"; null when the
// request has none or the name is not in the table (the name is only ever
// compared with the table's names).
const ASEvents::Entry* RequestedEntry(const vantle::ASNativeEventState& state)
{
    const std::string name = EventRequest::Text(state, "eventName");
    if (name.empty())
        return nullptr;
    for (const ASEvents::Entry& entry : ASEvents::kTable)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

} // namespace

void OnRegisterEvent(const vantle::ASNativeEventState& state)
{
    const ASEvents::Entry* entry = RequestedEntry(state);
    if (entry == nullptr)
        return;
    vantle::CharacterHandle stage = RequestStage(state);
    stage.addEventListener(vantle::String(entry->name), entry->handler, nullptr, false, 0);
}

void OnUnRegisterEvent(const vantle::ASNativeEventState& state)
{
    // Removal takes name and handler from the same table entry that registering used, so the pair
    // matches the listener added; an unknown name is ignored.
    const ASEvents::Entry* entry = RequestedEntry(state);
    if (entry == nullptr)
        return;
    vantle::CharacterHandle stage = RequestStage(state);
    stage.removeEventListener(vantle::String(entry->name), entry->handler, false);
}

void OnClearAllListeners(const vantle::ASNativeEventState& state)
{
    vantle::CharacterHandle stage = RequestStage(state);
    // This takes REGISTER_EVENT off as well, while the "PlaySound" listener, which is not in the
    // table, stays.
    for (const ASEvents::Entry& entry : ASEvents::kTable)
        stage.removeEventListener(vantle::String(entry.name), entry.handler, false);
}

void OnPlaySound(const vantle::ASNativeEventState& state)
{
    const vantle::ASValue data = RequestData(state);
    vantle::ASValue id;
    // The object test comes first, so getMember is called on objects only. A request without an id
    // becomes sound 0, which is still played; only -1 means silence, and even that is logged.
    const std::int32_t sound = data.isObject() && data.getMember(vantle::String("id"), &id) ? id.toInt() : 0;
    AKLogger::Log(AKLP_MENU, 0, "menu play sound Id %d", sound);
    if (sound == -1 || SoundManager::s_instance == nullptr)
        return;
    SoundManager::s_instance->PlaySoundEx(sound, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f,
                                          nullptr, -1, nullptr);
}
