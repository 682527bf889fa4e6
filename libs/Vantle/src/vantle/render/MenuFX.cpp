/*
 * Runs a movie's menu screens as a stack of states, each tied to a clip. States are registered
 * first, which hides their clips; pushing, switching and popping then move them on and off the
 * stack, play their labels, call their hooks and point the root handle at the clip on top. Input
 * events go to the open state whose clip contains the target, commands to the top one. A leaving
 * screen is only marked as hiding, and update makes its clip invisible later.
 */
#include "vantle/render/MenuFX.h"

#include "vantle/core/log.h"
#include "vantle/display/Character.h"

#include <cstring>

namespace vantle {

namespace {

// Removes the state's topmost entry, keeping the order of the others. The
// screens' callbacks may have changed the stack, so the entry is searched
// for rather than assumed on top.
void removeFromStack(array<MenuFX::State*>& stack, const MenuFX::State* state)
{
    for (std::int32_t index = stack.size(); index-- > 0;) {
        if (stack[index] != state)
            continue;
        // Moves the later entries down by one: removing B from A, B, C gives A, C, C, and the
        // resize drops the last.
        for (std::int32_t i = index; i + 1 < stack.size(); ++i)
            stack[i] = stack[i + 1];
        stack.resize(stack.size() - 1);
        return;
    }
}

} // namespace

MenuFX::MenuFX()
{
    setEventListener(this);
}

MenuFX::~MenuFX()
{
    // The base's reset would call back into the listener that is going.
    setEventListener(nullptr);
}

void MenuFX::reset()
{
    // Runs while the lists are still filled, as it can call back into this listener. The states
    // themselves are not deleted, only forgotten, and must be registered again.
    RenderFX::reset();
    m_states.clear();
    m_stack.clear();
}

void MenuFX::update(std::int32_t milliseconds, std::int32_t advanceFlag)
{
    RenderFX::update(milliseconds, advanceFlag);
    // A screen's update may push or pop: the walk goes over a copy.
    const array<State*> open = m_stack;
    if (open.size() > 0) {
        open.back()->update(milliseconds, advanceFlag);
        for (std::int32_t i = open.size() - 1; i-- > 0;) {
            // A callback earlier in this walk may have closed the screen, so the live stack is
            // asked again before the copied entry is used.
            if (isInStack(open[i]) && open[i]->clip.isVisible())
                open[i]->updateCovered(milliseconds, advanceFlag);
        }
    }
    // Hiding screens leave once their timeline stops, the last one popped
    // from the stack too.
    // A pending click is delivered to its clip before the clip disappears.
    for (int c = 0; c < kControllers; ++c) {
        // One waiting click on any controller puts off the hiding of all screens until a later
        // update.
        if (getController(c)->pendingClick)
            return;
    }
    for (State* state : m_states) {
        // In flash input mode no "hide" label is played, so a clip that is already standing still
        // disappears at the first update that gets here.
        if (state->status == State::STATUS_HIDING && !state->clip.isPlaying() && state->clip.isVisible())
            state->clip.setVisible(false);
    }
}

void MenuFX::onInputEvent(InputEvent& event, int reserved)
{
    (void)reserved;
    // The state is null only when no screen is open, because findStateOf falls back to the top
    // one.
    if (State* state = findStateOf(event.target))
        state->onInputEvent(event);
}

void MenuFX::onFSCommand(const char* command, const char* arguments)
{
    if (State* top = getTopState())
        top->onFSCommand(command, arguments);
}

bool MenuFX::onBeforeEvent(const InputEvent& event)
{
    State* state = findStateOf(event.target);
    // With no screen open there is nobody to ask, and the answer is true.
    return state ? state->onBeforeEvent(event) : true;
}

void MenuFX::focusFirstButton()
{
    array<CharacterHandle> buttons;
    // Looks only under the root handle, which is the top screen's clip while a menu is open. When
    // no usable button is found the focus is removed.
    if (findCharacters(buttons, getRootHandle(), "btn", SKIP_INVISIBLE | SKIP_DISABLED) == 0)
        clearFocus(0);
    else
        setFocus(buttons[0], 0, false);
}

void MenuFX::pushMenu(const char* name)
{
    open(name, false);
}

void MenuFX::switchMenu(const char* name)
{
    open(name, true);
}

// Shared by push and switch. With A and B open, pushing C gives A, B, C, while switching to C
// gives A, C, so a later pop returns to A.
void MenuFX::open(const char* name, bool isSwitch)
{
    // An unknown name ends the call before the current screen is touched.
    State* next = findState(name);
    if (!next)
        return;
    // Read once, so a hook that changes the mode does not alter the rest of this transition.
    const std::int32_t mode = getMode();
    const bool playLabels = !(mode & MODE_FLASH_INPUT);
    if (m_stack.size() > 0) {
        State* top = m_stack.back();
        top->onFocusOut();
        if (isSwitch)
            top->onHide();
        // A covered screen without a "focus_out" label hides instead. The
        // status follows the labels even when they are not played, so that
        // a screen switched away in flash input mode still goes invisible.
        if (!isSwitch && top->clip.getLabelFrame("focus_out") >= 0) {
            if (playLabels)
                top->clip.gotoAndPlay("focus_out");
            top->status = State::STATUS_COVERED;
        } else {
            if (playLabels)
                top->clip.gotoAndPlay("hide");
            top->status = State::STATUS_HIDING;
        }
        // Has to be saved before the focus is cleared further down; popMenu restores it in
        // keep-focus mode.
        top->savedFocus = CharacterHandle(getFocus(0));
        if (mode & MODE_DISABLE_COVERED)
            top->clip.setEnabled(false);
        if (isSwitch)
            removeFromStack(m_stack, top);
    }
    m_stack.push_back(next);
    // Registration or an earlier hiding has left the clip invisible.
    next->clip.setVisible(true);
    if (mode & MODE_DISABLE_COVERED)
        next->clip.setEnabled(true);
    setRootHandle(next->clip);
    if (playLabels)
        next->clip.gotoAndPlay("show");
    if (!(mode & (MODE_KEEP_FOCUS | MODE_HIT_ROOT_MOVIE)))
        clearFocus(0);
    next->onShow();
    next->onFocusIn();
    // Set after the hooks, so during onShow and onFocusIn the state does not yet read as opened.
    next->status = State::STATUS_OPENED;
}

void MenuFX::popMenu()
{
    if (m_stack.size() == 0)
        return;
    const std::int32_t mode = getMode();
    const bool playLabels = !(mode & MODE_FLASH_INPUT);
    State* top = m_stack.back();
    top->onFocusOut();
    top->onHide();
    if (playLabels)
        top->clip.gotoAndPlay("hide");
    top->status = State::STATUS_HIDING;
    if (mode & MODE_DISABLE_COVERED)
        top->clip.setEnabled(false);
    // Covers the case where this was the last screen; if another remains, the root handle is set
    // to its clip below.
    setRootHandle(getRootMovieHandle());
    removeFromStack(m_stack, top);
    if (m_stack.size() == 0)
        return;
    State* next = m_stack.back();
    next->clip.setVisible(true);
    if (mode & MODE_DISABLE_COVERED)
        next->clip.setEnabled(true);
    setRootHandle(next->clip);
    // A screen without a "focus_in" label plays its "show" label again instead.
    if (playLabels && !next->clip.gotoAndPlay("focus_in"))
        next->clip.gotoAndPlay("show");
    // The saved focus counts only while its character still exists. If it is gone, the focus is
    // cleared like in the other modes, except when the root movie takes the hits.
    if ((mode & MODE_KEEP_FOCUS) && next->savedFocus.isValid()) {
        clearFocus(0);
        setFocus(next->savedFocus, 0, false);
    } else if (!(mode & MODE_HIT_ROOT_MOVIE)) {
        clearFocus(0);
    }
    next->onFocusIn();
    next->status = State::STATUS_BACK;
}

void MenuFX::addState(State* state, const char* clipPath)
{
    if (!state)
        return;
    state->owner = this;
    m_states.push_back(state);
    // The state's own name serves as the path when none is given.
    state->clip = find(clipPath ? clipPath : state->name.c_str());
    state->clip.setVisible(false);
    // Called last, so the hook can already use the owner and the clip.
    state->onAdded();
}

void MenuFX::registerStates(State* const* states, int count)
{
    if (!states)
        return;
    // All states are listed before the second loop calls any onAdded, so a hook can find a state
    // that comes later in the array.
    for (int i = 0; i < count; ++i) {
        if (!states[i])
            continue;
        states[i]->owner = this;
        m_states.push_back(states[i]);
    }
    for (int i = 0; i < count; ++i) {
        State* state = states[i];
        if (!state)
            continue;
        CharacterHandle clip = find(state->name.c_str());
        if (!clip.isValid()) {
            logError("menu %s not found\n", state->name.c_str());
            // The state stays registered under its name with an empty clip, and its onAdded is not
            // called.
            state->clip = CharacterHandle();
            continue;
        }
        state->clip = clip;
        clip.setVisible(false);
        state->onAdded();
    }
    array<CharacterHandle> buttons;
    // Searches the whole movie, so buttons outside the registered clips are enabled too.
    findCharacters(buttons, getRootMovieHandle(), "btn", ONLY_SPRITES);
    for (CharacterHandle& button : buttons)
        button.setEnabled(true);
}

MenuFX::State* MenuFX::findState(const char* name) const
{
    if (!name)
        return nullptr;
    // Names must match exactly, and of two states with the same name the one registered first is
    // found.
    for (State* state : m_states) {
        if (std::strcmp(state->name.c_str(), name) == 0)
            return state;
    }
    return nullptr;
}

MenuFX::State* MenuFX::getTopState() const
{
    return m_stack.size() > 0 ? m_stack.back() : nullptr;
}

bool MenuFX::isInStack(const State* state) const
{
    for (State* open : m_stack) {
        if (open == state)
            return true;
    }
    return false;
}

// Climbs from the character through its parents for each open screen, topmost first, so the upper
// screen wins when clips are nested. A target outside all of them, or null, goes to the top
// screen.
MenuFX::State* MenuFX::findStateOf(Character* character) const
{
    for (std::int32_t i = m_stack.size(); i-- > 0;) {
        Character* clip = m_stack[i]->clip.getCharacter();
        if (!clip)
            continue;
        for (Character* at = character; at; at = at->getParent()) {
            if (at == clip)
                return m_stack[i];
        }
    }
    return getTopState();
}

// The same search with handles: a walk ends at the first parent that is no longer valid.
MenuFX::State* MenuFX::findStateOfHandle(const CharacterHandle& handle) const
{
    for (std::int32_t i = m_stack.size(); i-- > 0;) {
        if (!m_stack[i]->clip.isValid())
            continue;
        for (CharacterHandle at = handle; at.isValid(); at = at.getParent()) {
            if (at == m_stack[i]->clip)
                return m_stack[i];
        }
    }
    return getTopState();
}

void MenuFX::clearStack()
{
    // The size is read anew on each turn, so a screen that an onHide hook opens is closed as well.
    // Each state is off the stack before its hook runs.
    while (m_stack.size() > 0) {
        State* top = m_stack.back();
        m_stack.resize(m_stack.size() - 1);
        top->onHide();
        // No label is played here; the status lets update hide the clip once its timeline stops.
        top->status = State::STATUS_HIDING;
    }
    setRootHandle(getRootMovieHandle());
}

} // namespace vantle
