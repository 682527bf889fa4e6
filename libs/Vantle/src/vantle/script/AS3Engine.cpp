/*
 * Sets up the script engine's built-in packages, keeps one reusable event object per common event
 * class, and tracks loaded code blocks. init must run before events are requested, since it
 * registers the packages and then creates the events from their classes. The event getters all go
 * through resetEvent, which refills the shared object. Code blocks are held weakly, and markRoots
 * marks the living ones as reachable together with the packages.
 */
#include "vantle/script/AS3Engine.h"

#include "vantle/core/String.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/abc_def.h"
#include "vantle/script/builtinPackages.h"
#include "vantle/script/ASEvent.h"

namespace vantle {

AS3Engine::AS3Engine() = default;

AS3Engine::~AS3Engine()
{
    m_abcs.clear();
    for (SmartPtr<ASEvent>& event : m_events)
        event = nullptr;
}

void AS3Engine::init(Player* player)
{
    ASClassManager::init(player);
    createToplevelPackage();
    // In this order: later packages find super classes in earlier ones.
    ASPackage* (*const kBuilders[])(Player*) = {
        createFlashEventsPackage,
        createFlashDisplayPackage,
        createFlashTextPackage,
        createFlashUtilsPackage,
        createFlashNetPackage,
        createFlashGeomPackage,
        createFlashFiltersPackage,
        createFlashMediaPackage,
        createFlashXmlPackage,
        createExtensionsPackage,
    };
    // The smart pointer holds the new package while addPackage registers it.
    for (auto build : kBuilders) {
        SmartPtr<ASPackage> package(build(player));
        addPackage(package.get());
    }

    static const struct
    {
        const char* package;
        const char* name;
        int classId;
    } kEvents[PREMADE_EVENT_COUNT] = {
        {"flash.events", "Event", CLASS_EVENT},
        {"flash.events", "MouseEvent", CLASS_MOUSE_EVENT},
        {"flash.events", "KeyboardEvent", CLASS_KEYBOARD_EVENT},
        {"flash.events", "TimerEvent", CLASS_TIMER_EVENT},
        {"flash.events", "NetStatusEvent", CLASS_NET_STATUS_EVENT},
        {"flash.events", "FocusEvent", CLASS_FOCUS_EVENT},
        {"quorin.extensions", "Model3DEvent", CLASS_MODEL_3D_EVENT},
    };
    // This has to follow the package loop, as createObject looks the classes up by package and
    // name. An object that is missing or of another class leaves a null slot, and its getter then
    // returns null.
    for (int i = 0; i < PREMADE_EVENT_COUNT; ++i) {
        SmartPtr<ASObject> made(createObject(String(kEvents[i].package), String(kEvents[i].name)));
        // Every class answering these ids is an ASEvent.
        m_events[i] = made && made->is(kEvents[i].classId) ? static_cast<ASEvent*>(made.get()) : nullptr;
    }
}

// Returns the same object for each request of a class, so the next request overwrites the type,
// target and phase of the last one. A caller that needs those values longer has to copy them.
ASEvent* AS3Engine::resetEvent(PremadeEvent which, const String& type, bool bubbles)
{
    ASEvent* event = m_events[which].get();
    if (!event)
        return nullptr;
    event->m_type = type;
    // A listener of the last event of this class may have stopped it; this
    // one starts afresh.
    event->m_bubbles = bubbles;
    event->m_stopImmediate = false;
    event->m_phase = 1;
    event->m_target = nullptr;
    event->m_currentTarget = nullptr;
    return event;
}

ASEvent* AS3Engine::getEvent(const String& type)
{
    return resetEvent(EVENT, type, false);
}

ASEvent* AS3Engine::getMouseEvent(const String& type)
{
    return resetEvent(MOUSE_EVENT, type, true);
}

ASEvent* AS3Engine::getKeyboardEvent(const String& type)
{
    return resetEvent(KEYBOARD_EVENT, type, true);
}

ASEvent* AS3Engine::getTimerEvent(const String& type)
{
    return resetEvent(TIMER_EVENT, type, false);
}

ASEvent* AS3Engine::getNetStatusEvent(const String& type)
{
    return resetEvent(NET_STATUS_EVENT, type, false);
}

ASEvent* AS3Engine::getFocusEvent(const String& type)
{
    return resetEvent(FOCUS_EVENT, type, true);
}

ASEvent* AS3Engine::getModel3DEvent(const String& type)
{
    return resetEvent(MODEL_3D_EVENT, type, false);
}

void AS3Engine::addAbc(abc_def* block)
{
    // The engine does not keep the block alive. Its position in the list is the index getAbc
    // takes.
    m_abcs.push_back(weak_ptr<abc_def>(block));
}

// Gives null for an index out of range and for a block that no longer exists.
abc_def* AS3Engine::getAbc(std::int32_t index) const
{
    return index >= 0 && index < m_abcs.size() ? m_abcs[index].get() : nullptr;
}

void AS3Engine::markRoots()
{
    for (std::int32_t i = 0; i < m_abcs.size(); ++i) {
        // Reading a dead entry releases its reference; the entry stays.
        if (abc_def* block = m_abcs[i].get())
            block->markReachable();
    }
    markPackages();
    for (PremadeEvent which : {EVENT, MOUSE_EVENT, TIMER_EVENT})
        if (ASEvent* event = m_events[which].get())
            event->thisAlive();
}

} // namespace vantle
