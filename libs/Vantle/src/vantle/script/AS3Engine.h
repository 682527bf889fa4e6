#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASClassManager.h"

namespace vantle {

class ASEvent;
class String;
class abc_def;

// The class manager of a player with the built-in packages and the event
// objects that the player reuses for the events it dispatches itself.
class AS3Engine final : public ASClassManager
{
public:
    AS3Engine();
    ~AS3Engine();

    // Builds the top-level and built-in packages, then the pre-made events.
    void init(Player* player) override;

    // The pre-made event of each kind, reset for the type (null when it
    // could not be made). Mouse, keyboard and focus events bubble.
    ASEvent* getEvent(const String& type);
    ASEvent* getMouseEvent(const String& type);
    ASEvent* getKeyboardEvent(const String& type);
    ASEvent* getTimerEvent(const String& type);
    ASEvent* getNetStatusEvent(const String& type);
    ASEvent* getFocusEvent(const String& type);
    ASEvent* getModel3DEvent(const String& type);

    // Lists a new block (weakly) so that the collector reaches its methods.
    void addAbc(abc_def* block);
    // The listed blocks; an entry whose block died reads null and stays.
    std::int32_t getAbcCount() const { return m_abcs.size(); }
    abc_def* getAbc(std::int32_t index) const;

    // Marks what the version-3 side keeps alive for the collector: the live
    // blocks' methods (dead entries are emptied), the packages, and the
    // reused Event, MouseEvent and TimerEvent objects.
    void markRoots();

private:
    enum PremadeEvent {
        EVENT,
        MOUSE_EVENT,
        KEYBOARD_EVENT,
        TIMER_EVENT,
        NET_STATUS_EVENT,
        FOCUS_EVENT,
        MODEL_3D_EVENT,
        PREMADE_EVENT_COUNT
    };

    ASEvent* resetEvent(PremadeEvent which, const String& type, bool bubbles);

    SmartPtr<ASEvent> m_events[PREMADE_EVENT_COUNT];
    array<weak_ptr<abc_def>> m_abcs;
};

} // namespace vantle
