#pragma once

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

#include <cstdint>

namespace vantle {

class Character;

// The RenderFX of a menu movie that holds all the screens of a menu as
// clips of one movie. The host registers one State per screen and moves
// between them with a stack: push opens a screen over the current one,
// switch replaces the top, pop closes the top and brings the one below
// back. Transitions play the host's labels ("show", "hide", "focus_in",
// "focus_out"), show and hide the clips, move the root handle (the start of
// hit tests) to the top screen and keep each screen's focus. It is its own
// event listener and forwards the calls to the screen owning the target.
class MenuFX : public RenderFX, public RenderFX::EventListener
{
public:
    // One screen; the game's menus derive from it. Every default does
    // nothing (and allows every event).
    class State
    {
    public:
        enum Status : std::int32_t
        {
            STATUS_NONE = 0,
            // Opened by a push or a switch.
            STATUS_OPENED = 1,
            // Its "hide" label plays; the clip goes invisible once it stops.
            STATUS_HIDING = 2,
            // Back on top after a pop.
            STATUS_BACK = 3,
            // Covered by a pushed screen, its "focus_out" label played.
            STATUS_COVERED = 4,
        };

        explicit State(const char* name = nullptr)
            : name(name ? name : "")
        {
        }
        virtual ~State() = default;
        virtual void onAdded() {}
        virtual void onShow() {}
        virtual void onHide() {}
        virtual void onFocusIn() {}
        virtual void onFocusOut() {}
        // Each frame while on top.
        virtual void update(int milliseconds, int flag) { updateTop(milliseconds, flag); }
        virtual void updateTop(int milliseconds, int flag)
        {
            (void)milliseconds;
            (void)flag;
        }
        // Each frame while covered and visible.
        virtual void updateCovered(int milliseconds, int flag) { updateCoveredDefault(milliseconds, flag); }
        virtual void updateCoveredDefault(int milliseconds, int flag)
        {
            (void)milliseconds;
            (void)flag;
        }
        virtual void onInputEvent(InputEvent& event) { (void)event; }
        virtual void onFSCommand(const char* command, const char* arguments)
        {
            (void)command;
            (void)arguments;
        }
        virtual bool onBeforeEvent(const InputEvent& event)
        {
            (void)event;
            return true;
        }

        MenuFX* owner = nullptr;
        String name;
        CharacterHandle clip;
        // Controller 0's focus when another screen covered this one.
        CharacterHandle savedFocus;
        std::int32_t status = STATUS_NONE;
    };

    MenuFX();
    ~MenuFX() override;

    void reset() override;
    // The movie's frame, then the top screen's update, the covered visible
    // screens' updates and the end of finished "hide" animations.
    void update(std::int32_t milliseconds, std::int32_t advanceFlag) override;

    // The listener calls, forwarded to the screen that owns the target.
    void onInputEvent(InputEvent& event, int reserved) override;
    void onFSCommand(const char* command, const char* arguments) override;
    bool onBeforeEvent(const InputEvent& event) override;

    // Controller 0's focus on the first visible, enabled "btn" clip below
    // the root handle, without notification; cleared when there is none.
    virtual void focusFirstButton();
    // Unknown names change nothing.
    virtual void pushMenu(const char* name);
    virtual void switchMenu(const char* name);
    // Nothing on an empty stack.
    virtual void popMenu();

    // Registers a screen whose clip is found by path (the state's name for
    // null) and hidden. The state stays the caller's.
    void addState(State* state, const char* clipPath = nullptr);
    // Registers screens by name; a missing clip is logged and left empty.
    // Then every "btn" sprite of the movie is enabled.
    void registerStates(State* const* states, int count);
    State* findState(const char* name) const;
    State* getTopState() const;
    bool isInStack(const State* state) const;
    // The open screen whose clip is the character or one of its ancestors,
    // searched from the top; the top screen when none.
    State* findStateOf(Character* character) const;
    State* findStateOfHandle(const CharacterHandle& handle) const;
    // Closes every screen without labels or focus changes.
    void clearStack();
    std::int32_t getStackSize() const { return m_stack.size(); }

private:
    void open(const char* name, bool isSwitch);

    array<State*> m_states;
    array<State*> m_stack;
};

} // namespace vantle
