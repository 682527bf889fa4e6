// The pointer, touch and key routing of a RenderFX: four controllers, each
// with its own focus, hover, press and pending click, turn raw samples into
// the movie's button events and the host's button labels.
#include "vantle/render/RenderFX.h"

#include "vantle/display/Character.h"
#include "vantle/display/Transform3D.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASFocusEvent.h"
#include "vantle/script/ASKeyboardEvent.h"
#include "vantle/script/ASMouseEvent.h"
#include "vantle/script/ClassId.h"
#include "vantle/text/EditTextCharacter.h"

#include <brum/CoreEvent.h>

namespace vantle {

namespace {

// The AS3 mouse event type and the AS2 method of each event kind; null
// where the movie gets nothing.
struct KindNames
{
    const char* mouseEvent;
    const char* method;
};

// The event kind is the index, so a row's position matters as much as its text. The empty row for
// kind 2 keeps EVENT_PRESS, which is 3, on "mouseDown" and "onPress"; a new kind needs its row at
// the matching place.
const KindNames kKindNames[] = {
    {nullptr, "on_focus_in"},       // 0 focus in
    {nullptr, "on_focus_out"},      // 1 focus out
    {nullptr, nullptr},             // 2 unused
    {"mouseDown", "onPress"},       // 3 press
    {nullptr, nullptr},             // 4 drag on the focus
    {"mouseUp", "onRelease"},       // 5 release
    {nullptr, "onReleaseOutside"},  // 6 release outside
    {"click", nullptr},             // 7 click
    {"mouseOver", "onRollOver"},    // 8 roll over
    {"mouseOut", "onRollOut"},      // 9 roll out
    {nullptr, "onDragOver"},        // 10 drag over
    {nullptr, "onDragOut"},         // 11 drag out
    {"mouseMove", nullptr},         // 12 move
    {nullptr, "on_clicked"},        // 13 clicked
};

// Answers null for a kind outside the table, here anything below 0 or above 13; dispatchInputEvent
// then stops once the listener has seen the event.
const KindNames* namesOf(std::int32_t kind)
{
    if (kind < 0 || kind >= std::int32_t(sizeof kKindNames / sizeof kKindNames[0]))
        return nullptr;
    return &kKindNames[kind];
}

// Takes null as well, so callers can pass an empty focus, hover or target without a test of their
// own.
bool acceptsMouse(Character* character)
{
    return character && character->wantsMouseEvents();
}

// An editable text keeps the focus against a hovering pointer: the runtime
// asks it through its focus query.
bool keepsFocus(Character* character)
{
    return character && character->canReceiveFocus();
}

// Key codes of letters, which shift turns into upper-case character codes.
constexpr std::uint32_t kFirstLetterKey = 10;
// The range is inclusive: codes 10 to 35 are 26 keys.
constexpr std::uint32_t kLastLetterKey = 35;
// These three are masks for the modifiers word of a key record, tested one by one with a bitwise
// and.
constexpr std::int32_t kShiftBit = 4;
constexpr std::int32_t kAltBit = 2;
constexpr std::int32_t kCtrlBit = 1;

} // namespace

// Without a player the answer is false, so event delivery then takes the AS2 path.
bool RenderFX::isAS3() const
{
    return m_player && m_player->isAS3();
}

RenderFX::Controller* RenderFX::getController(int index)
{
    // The pointer leads into this object's own array, so it must not outlive the RenderFX.
    return index >= 0 && index < kControllers ? &m_controllers[index] : nullptr;
}

Point RenderFX::globalToLocal(Character* character, float x, float y)
{
    Point point;
    point.x = x;
    point.y = y;
    // With no character the point comes back unchanged, which lets makeEvent build an event that
    // has no target.
    if (character)
        character->globalToLocal(&point);
    return point;
}

RenderFX::InputEvent RenderFX::makeEvent(std::int32_t kind, Character* target, int controller, float x, float y,
    bool buttonDown)
{
    InputEvent event;
    event.kind = kind;
    event.target = target;
    event.controller = controller;
    // The position comes in as root movie coordinates. The stage point keeps it and the local
    // point is derived from it, so both describe the same spot. The event stores a bare target
    // pointer, so the caller has to keep the character alive until delivery is over.
    Point local = globalToLocal(target, x, y);
    event.local.x = local.x;
    event.local.y = local.y;
    event.local.buttonDown = buttonDown;
    event.stage.x = x;
    event.stage.y = y;
    event.stage.buttonDown = buttonDown;
    return event;
}

bool RenderFX::playLabel(Character* character, const char* label)
{
    return CharacterHandle(character).gotoAndPlay(label);
}

void RenderFX::offerInputEvent(InputEvent& event)
{
    // A veto drops the event completely: onInputEvent is not called for it either, as that call is
    // made inside dispatchInputEvent.
    if (m_listener->onBeforeEvent(event))
        dispatchInputEvent(event);
}

// The order of the steps matters. The sample is stored and converted, the hit test finds the
// target, the focus moves, then move, roll and drag-over/out events go out against the previous
// hover. Press, release or drag comes last and goes to the focused character, which need not be
// the one under the pointer.
void RenderFX::onInput(const PointerInput& input, int c)
{
    if (!m_inputEnabled || c < 0 || c >= kControllers)
        return;
    Controller& ctl = m_controllers[c];
    // The old sample is read before it is overwritten, since presses, releases and movement are
    // found by comparing the two.
    const float previousX = ctl.x;
    const float previousY = ctl.y;
    const bool previousDown = ctl.buttonDown;
    // The sample is stored even when a test below ends the call. A press made while the controller
    // is disabled is thereby used up: if the button is still down at the next sample, that one is
    // not a new press.
    ctl.x = input.x;
    ctl.y = input.y;
    ctl.buttonDown = input.buttonDown;

    // The hooks and the movie's methods may reset this object meanwhile.
    SmartPtr<Player> heldPlayer(m_player);
    SmartPtr<Root> root(m_root);
    Point movie;
    movie.x = input.x;
    movie.y = input.y;
    if (root) {
        // The root gets the raw screen position; the hit test and the events use the converted
        // one.
        root->pointerScreenX = input.x;
        root->pointerScreenY = input.y;
        root->activeController = c;
        root->screenToMovie(&movie);
    }
    const float X = movie.x;
    const float Y = movie.y;

    SmartPtr<Character> rootCharacter(m_rootHandle.getCharacter());
    if (!ctl.enabled || !root || !rootCharacter || ((m_mode & MODE_BLOCK_PENDING) && ctl.pendingClick))
        return;
    root->setMouseState(int(X), int(Y), 0);

    const bool down = input.buttonDown;
    // Press and release are edges, not states. Samples with the button up, down, down, up give
    // justPressed on the second, neither on the third and justReleased on the fourth.
    const bool justPressed = down && !previousDown;
    const bool justReleased = !down && previousDown;
    const bool moved = input.x != previousX || input.y != previousY;
    const bool dragging = down && moved;
    const bool as3 = isAS3();

    // The hit test sees the frame centred on the eye of the perspective.
    SmartPtr<Character> start((m_mode & MODE_HIT_ROOT_MOVIE) ? root->getRootMovie() : rootCharacter.get());
    SmartPtr<Character> target;
    if (start) {
        // The centring transform is on the root's stack for this one hit test. The resize below
        // takes it off again, so the stack has its former depth at the next sample.
        array<Transform3D>& stack = root->getHitTestStack();
        Transform3D centre;
        const float halfWidth = float(root->getMovieWidth()) * 0.5f;
        const float halfHeight = float(root->getMovieHeight()) * 0.5f;
        centre.matrix.translate(-halfWidth, -halfHeight, 0.0f);
        stack.push_back(centre);
        PointerRay ray;
        ray.p0 = Vector3{0.0f, 0.0f, -root->getPerspectiveDistance()};
        // The ray runs from the eye, on the negative z axis, to the pointer on the plane z = 0, in
        // coordinates whose origin is the middle of the movie. In a 1280 by 720 movie a pointer at
        // (800, 360) gives the end point (160, 0, 0).
        ray.p1 = Vector3{X - halfWidth, Y - halfHeight, 0.0f};
        target = start->findMouseTarget(X, Y, ray);
        stack.resize(stack.size() - 1);
    }

    // Kept to tell further down whether the focus really changed, because setFocus can refuse or
    // be vetoed.
    SmartPtr<Character> oldFocus(ctl.focus);
    // An AS3 movie falls back to its root movie, so moves and clicks on empty space still have a
    // target. In AS2 a hit that does not want mouse events counts as no hit.
    if (as3 && !target)
        target = root->getRootMovie();
    else if (!as3 && target && !acceptsMouse(target.get()))
        target = nullptr;

    // The focus follows the pointer.
    const bool dragFocus = (m_mode & MODE_FOCUS_ON_DRAG) && target && dragging;
    // In AS2 a pressed character holds the focus while the button is down, unless the mode lets
    // drags move it. AS3 has no such hold. The last argument makes a press a notifying change and
    // a hover a silent one, which editable texts resist.
    if (!ctl.pressed || as3) {
        if (justPressed || !(m_mode & MODE_FOCUS_ON_PRESS) || dragFocus)
            setFocus(CharacterHandle(target.get()), c, justPressed);
    } else if (dragFocus) {
        setFocus(CharacterHandle(target.get()), c, justPressed);
    }
    // A new press or release with the focus elsewhere cancels the waiting clicked event, so it is
    // not sent for a button the user has left.
    if ((justPressed || justReleased) && ctl.focus != ctl.pendingClick)
        ctl.pendingClick = nullptr;
    // The pressed character may have stopped taking mouse events since the press; dropping it lets
    // the focus move again.
    if (ctl.pressed && !acceptsMouse(ctl.pressed.get()))
        ctl.pressed = nullptr;

    if (moved && target) {
        InputEvent event = makeEvent(EVENT_MOVE, target.get(), c, X, Y, down);
        offerInputEvent(event);
    }
    // Roll events follow a change of focus, not of hover. With MODE_FOCUS_ON_PRESS, merely passing
    // over a button therefore sends none. At this point hover still names the target of the
    // previous sample.
    if (ctl.focus != oldFocus) {
        if (acceptsMouse(ctl.hover.get())) {
            InputEvent event = makeEvent(EVENT_ROLL_OUT, ctl.hover.get(), c, X, Y, down);
            offerInputEvent(event);
        }
        if (acceptsMouse(target.get())) {
            InputEvent event = makeEvent(EVENT_ROLL_OVER, target.get(), c, X, Y, down);
            offerInputEvent(event);
        }
    }
    if (dragging && acceptsMouse(ctl.focus.get())) {
        SmartPtr<Character> focus(ctl.focus);
        // Press on A and drag to B while A keeps the focus: hover is A and the target is B, so A
        // gets a drag out. Back on A, hover is B and the target is A, so A gets a drag over.
        if (focus == ctl.hover && focus != target) {
            InputEvent event = makeEvent(EVENT_DRAG_OUT, focus.get(), c, X, Y, down);
            offerInputEvent(event);
        } else if (focus != ctl.hover && focus == target) {
            InputEvent event = makeEvent(EVENT_DRAG_OVER, focus.get(), c, X, Y, down);
            offerInputEvent(event);
        }
    }
    // Updated after the roll and drag tests, which need the previous value.
    ctl.hover = target;

    // Read again, because the handlers called above can have moved the focus.
    SmartPtr<Character> focus(ctl.focus);
    if (!acceptsMouse(focus.get()))
        return;
    const bool flashInput = (m_mode & MODE_FLASH_INPUT) != 0;
    if (justPressed) {
        // A press on nothing clears the focus, unless MODE_KEEP_FOCUS sends it to the focused
        // character all the same.
        if ((m_mode & MODE_KEEP_FOCUS) || target) {
            if (!flashInput)
                playLabel(focus.get(), "pressed");
            InputEvent press = makeEvent(EVENT_PRESS, focus.get(), c, X, Y, down);
            dispatchInputEvent(press);
            ctl.pressed = focus;
            ctl.pressOrigin = focus;
        } else {
            clearFocus(c);
        }
    } else if (justReleased) {
        // The button came up away from the focused character: it gets a release outside, with no
        // label, clicked or click event, and loses the focus.
        if (!(m_mode & MODE_KEEP_FOCUS) && focus != target) {
            InputEvent outside = makeEvent(EVENT_RELEASE_OUTSIDE, focus.get(), c, X, Y, down);
            dispatchInputEvent(outside);
            clearFocus(c);
        } else {
            InputEvent release = makeEvent(EVENT_RELEASE, focus.get(), c, X, Y, down);
            // A veto suppresses the labels and the clicked and click events along with the
            // release. The pressed state is still dropped below, since the button is up in any
            // case.
            if (m_listener->onBeforeEvent(release)) {
                bool animated = false;
                // "clicked" is tried when the clip has no "released" label, so at most one of the
                // two plays.
                if (!flashInput)
                    animated = playLabel(focus.get(), "released") || playLabel(focus.get(), "clicked");
                dispatchInputEvent(release);
                if (animated) {
                    // The clip is now animating, so its clicked event is left to
                    // sendDeferredClicks, which sends it once the clip has stopped.
                    ctl.pendingClick = focus;
                } else {
                    InputEvent clicked = makeEvent(EVENT_CLICKED, focus.get(), c, X, Y, down);
                    dispatchInputEvent(clicked);
                }
                // A click needs press and release on the same character. If a drag moved the focus
                // from A to B, B gets the release and the clicked event but no click.
                if (focus == ctl.pressOrigin) {
                    InputEvent click = makeEvent(EVENT_CLICK, focus.get(), c, X, Y, down);
                    dispatchInputEvent(click);
                }
            }
        }
        ctl.pressed = nullptr;
        ctl.pressOrigin = nullptr;
    } else if (dragging) {
        if (!flashInput) {
            InputEvent drag = makeEvent(EVENT_DRAG, focus.get(), c, X, Y, down);
            dispatchInputEvent(drag);
        }
        // The pressed character follows the focus during a drag, while pressOrigin stays where the
        // press began; the click test on release depends on that difference.
        ctl.pressed = focus;
    } else if (!(m_mode & MODE_KEEP_FOCUS) && !target && !ctl.pressed) {
        // The pointer rests on nothing with no press in progress, so the hover focus is given up.
        clearFocus(c);
    }
}

void RenderFX::sendDeferredClicks()
{
    if (m_mode & MODE_FLASH_INPUT)
        return;
    for (int c = 0; c < kControllers; ++c) {
        // A strong reference, as the handler run by sendClicked can replace the controller's own.
        SmartPtr<Character> waiting(m_controllers[c].pendingClick);
        if (!waiting || waiting->getPlayState() != Character::STOP)
            continue;
        sendClicked(CharacterHandle(waiting.get()), c);
        // The method may have made a new pending click already.
        if (m_controllers[c].pendingClick == waiting)
            m_controllers[c].pendingClick = nullptr;
    }
}

void RenderFX::sendClicked(const CharacterHandle& target, int controller)
{
    if (controller < 0 || controller >= kControllers)
        return;
    // The coordinates stay 0 and the button up: this event does not come from a pointer sample.
    InputEvent clicked;
    clicked.kind = EVENT_CLICKED;
    clicked.target = target.getCharacter();
    clicked.controller = controller;
    dispatchInputEvent(clicked);
}

void RenderFX::setFocus(const CharacterHandle& to, int c, bool notify)
{
    if (c < 0 || c >= kControllers)
        return;
    Controller& ctl = m_controllers[c];
    SmartPtr<Character> old(ctl.focus);
    SmartPtr<Character> next(to.getCharacter());
    // Setting the focus to its present holder does nothing, even with notify, so the focus events
    // and labels are not repeated.
    if (old == next)
        return;
    // A hover neither takes the focus from nor gives it to a character that
    // keeps it; tested first, so that a focus that stays is not told that
    // it left.
    if (!notify && (keepsFocus(next.get()) || keepsFocus(old.get())))
        return;
    const bool flashInput = (m_mode & MODE_FLASH_INPUT) != 0;
    const bool as3 = isAS3();
    // The old holder hears of its loss while ctl.focus still names it, so getFocus called from
    // these handlers returns the old character. A disabled one gets neither label nor event here,
    // but is still told through onKillFocus when notify is set.
    if (!flashInput && old && old->isEnabled()) {
        playLabel(old.get(), "focus_out");
        InputEvent out = makeEvent(EVENT_FOCUS_OUT, old.get(), c, 0.0f, 0.0f, ctl.buttonDown);
        dispatchInputEvent(out);
    }
    if (notify && old) {
        if (as3) {
            if (ASEvent* event = m_player->getAS3Engine().getFocusEvent(String("focusOut"))) {
                // Each focus event names the other side: focusOut carries the character that gains
                // the focus, or null, and focusIn the one that lost it.
                static_cast<ASFocusEvent*>(event)->m_relatedObject = next.get();
                dispatchScriptEvent(event, old.get());
            }
        }
        old->onKillFocus();
    }
    // Set before onFocus and the events that follow, so that their handlers already find the new
    // holder.
    ctl.focus = next;
    if (notify && next) {
        next->onFocus();
        if (as3 && m_player) {
            if (ASEvent* event = m_player->getAS3Engine().getFocusEvent(String("focusIn"))) {
                static_cast<ASFocusEvent*>(event)->m_relatedObject = old.get();
                dispatchScriptEvent(event, next.get());
            }
        }
    }
    if (!flashInput && next) {
        InputEvent in = makeEvent(EVENT_FOCUS_IN, next.get(), c, 0.0f, 0.0f, ctl.buttonDown);
        // The old holder has already been told it lost the focus, so a veto leaves the controller
        // with no focus and does not go back to the old one.
        if (!m_listener->onBeforeEvent(in)) {
            ctl.focus = nullptr;
            return;
        }
        playLabel(next.get(), "focus_in");
        dispatchInputEvent(in);
    }
}

void RenderFX::clearFocus(int c)
{
    if (c < 0 || c >= kControllers)
        return;
    // Without notify, a text that keeps its focus still has it after this call, so the focus is
    // not sure to be empty. The pressed character is dropped either way.
    setFocus(CharacterHandle(), c, false);
    m_controllers[c].pressed = nullptr;
}

Character* RenderFX::getFocus(int c) const
{
    if (c < 0 || c >= kControllers)
        return nullptr;
    // A bare pointer: the controller's reference keeps the character alive, and the next focus
    // change may release it.
    return m_controllers[c].focus.get();
}

Character* RenderFX::getFocusedEditText() const
{
    Character* focus = m_controllers[0].focus.get();
    return m_inputEnabled && focus && focus->is(CLASS_EDIT_TEXT_CHARACTER) ? focus : nullptr;
}

void RenderFX::dispatchInputEvent(InputEvent& event)
{
    SmartPtr<Player> heldPlayer(m_player);
    SmartPtr<Character> target(event.target);
    // The listener comes before the tests for a target and a known kind, so it also sees events
    // the movie gets nothing of, such as EVENT_DRAG.
    m_listener->onInputEvent(event, 0);
    if (event.handled || !target)
        return;
    const KindNames* names = namesOf(event.kind);
    if (!names)
        return;
    if (isAS3()) {
        // Focus, drag and clicked kinds end here in AS3. Focus changes reach an AS3 movie through
        // setFocus, which sends its own focus events.
        if (!names->mouseEvent)
            return;
        ASEvent* object = m_player->getAS3Engine().getMouseEvent(String(names->mouseEvent));
        if (!object)
            return;
        ASMouseEvent* mouse = static_cast<ASMouseEvent*>(object);
        mouse->m_localX = event.local.x;
        mouse->m_localY = event.local.y;
        mouse->m_stageX = event.stage.x;
        mouse->m_stageY = event.stage.y;
        mouse->m_buttonDown = event.stage.buttonDown;
        mouse->m_controllerID = event.controller;
        dispatchScriptEvent(mouse, target.get());
        return;
    }
    // The AS2 method is called on the target without arguments; kind 3, for example, calls
    // onPress.
    if (names->method)
        CharacterHandle(target.get()).invokeMethod(String(names->method), nullptr, 0);
}

void RenderFX::dispatchScriptEvent(ASEvent* event, Character* target)
{
    if (!event)
        return;
    // The event and its target are held because a listener may remove the last other reference to
    // either during the delivery.
    SmartPtr<ASEvent> held(event);
    SmartPtr<Character> heldTarget(target);
    event->m_phase = 0;
    event->m_target = target;
    if (!target)
        return;
    // The target and its ancestors with capture listeners of the type,
    // innermost first.
    array<SmartPtr<Character>> chain;
    chain.reserve(32);
    // The path is collected before any listener runs, so one that moves or removes a clip does not
    // change who is called. The walk starts at the target, so its own capture listeners count too.
    for (Character* at = target; at; at = at->getParent()) {
        if (at->hasCaptureListener(event->m_type))
            chain.push_back(SmartPtr<Character>(at));
    }
    // Runs backwards: a chain of button, panel, root is called as root, panel, button. The flags
    // are tested before each call, as the listener just run may have changed them.
    for (std::int32_t i = chain.size(); i-- > 0;) {
        if (!event->m_bubbles || event->m_stopImmediate)
            break;
        // The qualified call goes straight to the dispatcher's own version, past any override in
        // the character's class.
        chain[i]->ASEventDispatcher::dispatchEvent(event);
    }
    if (!event->m_bubbles)
        return;
    event->m_phase = 1;
    // Only the target's own listeners: the host's dispatch does not bubble.
    target->ASEventDispatcher::dispatchEvent(event);
}

void RenderFX::handleInputEvent(const brum::CoreEvent& event)
{
    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP:
    case brum::IET_MOUSE_MOVED: {
        const auto& mouse = static_cast<const brum::MouseEvent&>(event);
        // The pointer state outlasts the call because each mouse record brings only part of it: a
        // button record is delivered at the position of the last move.
        PointerInput& pointer = m_pointers[0];
        if (event.type == brum::IET_MOUSE_MOVED) {
            pointer.x = float(mouse.position.x);
            pointer.y = float(mouse.position.y);
        } else if (mouse.button == 0) {
            // Other buttons leave the state as it is; their record then passes on as an unchanged
            // sample.
            pointer.buttonDown = event.type == brum::IET_MOUSE_BTN_DOWN;
        }
        onInput(pointer, 0);
        return;
    }
    case brum::IET_KEY_PRESSED:
    case brum::IET_KEY_RELEASED: {
        if (!m_inputEnabled || !m_player)
            return;
        const auto& key = static_cast<const brum::KeyEvent&>(event);
        SmartPtr<Player> heldPlayer(m_player);
        const char* type = event.type == brum::IET_KEY_PRESSED ? "keyDown" : "keyUp";
        ASEvent* object = m_player->getAS3Engine().getKeyboardEvent(String(type));
        if (!object)
            return;
        ASKeyboardEvent* keyboard = static_cast<ASKeyboardEvent*>(object);
        const bool shift = (key.modifiers & kShiftBit) != 0;
        std::int32_t charCode = std::int32_t(key.character);
        // With shift, the lower-case code 97 becomes 65. Keys outside the letter range keep the
        // character code they came with.
        if (shift && key.keyCode >= kFirstLetterKey && key.keyCode <= kLastLetterKey)
            charCode -= 32;
        keyboard->m_charCode = charCode;
        keyboard->m_keyCode = std::int32_t(key.keyCode);
        keyboard->m_altKey = (key.modifiers & kAltBit) != 0;
        keyboard->m_ctrlKey = (key.modifiers & kCtrlBit) != 0;
        keyboard->m_shiftKey = shift;
        // Keys go to the focus of controller 0; without one the key is dropped.
        SmartPtr<Character> focus(m_controllers[0].focus);
        if (!focus)
            return;
        // Keeps the event alive through the listeners and the text's own handling after them.
        SmartPtr<ASKeyboardEvent> held(keyboard);
        dispatchScriptEvent(keyboard, focus.get());
        // An editable focused text applies the key unless a listener
        // stopped the event at once.
        if (focus->is(CLASS_EDIT_TEXT_CHARACTER) && !keyboard->m_stopImmediate) {
            auto* field = static_cast<EditTextCharacter*>(focus.get());
            if (field->isEditable())
                field->onKeyDown(keyboard);
        }
        return;
    }
    case brum::IET_TOUCHPAD_BEGAN:
    case brum::IET_TOUCHPAD_MOVED:
    case brum::IET_TOUCHPAD_ENDED: {
        const auto& touch = static_cast<const brum::TouchEvent&>(event);
        if (touch.touchPad != 0)
            return;
        int slot = -1;
        // Each slot remembers the touch it follows, with -1 for a free one. A new touch takes the
        // first free slot: touches 7 and 9 get slots 0 and 1, and once 7 has ended the next touch
        // gets slot 0. Moves and ends find their slot by the id.
        for (int k = 0; k < kControllers && slot < 0; ++k) {
            const std::int32_t held = m_pointers[k].touchId;
            if (held == -1 ? event.type == brum::IET_TOUCHPAD_BEGAN : held == touch.touchId)
                slot = k;
        }
        // With all four slots taken, a further touch is ignored, and so are its moves and its end.
        if (slot < 0)
            return;
        PointerInput& pointer = m_pointers[slot];
        pointer.x = float(touch.position.x);
        pointer.y = float(touch.position.y);
        if (event.type == brum::IET_TOUCHPAD_ENDED) {
            // The slot is free again at once, but the sample below still carries the last
            // position, so the release happens where the finger was lifted.
            pointer.touchId = -1;
            pointer.buttonDown = false;
        } else {
            pointer.touchId = touch.touchId;
            pointer.buttonDown = true;
        }
        onInput(pointer, slot);
        return;
    }
    default:
        return;
    }
}

} // namespace vantle
