/*
 * Runs a placed button: the constructor makes one character for each usable record, and the mouse
 * state then decides which of them advance, draw and count towards the bounds. Events arrive
 * through onEvent, which sets the state, plays the sound and runs the actions in the parent. Hit
 * testing ignores the state and works on the records' definitions instead of the characters made
 * from them. The record instances and the definition's records share one index, so the two arrays
 * must stay the same length and in the same order.
 */
#include "vantle/display/button_character_instance.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/display/ButtonConditionAction.h"
#include "vantle/display/ButtonStateSound.h"
#include "vantle/display/button_character_definition.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/script/EventId.h"
#include "vantle/sound/SoundHandler.h"

namespace vantle {

namespace {

// How many record characters one button may make, its nested buttons'
// included: buttons whose records are buttons would otherwise multiply. A
// menu's button has a few.
constexpr std::int32_t kRecordsPerButton = 4096;

// What the outermost button being made may still make; negative while none
// is being made.
thread_local std::int32_t t_recordsLeft = -1;
// Keeps the limit to one log line per outermost button, since the loops of the enclosing buttons
// can meet the empty budget too.
thread_local bool t_recordsReported = false;

// The key code of a condition's key field: 0 to 31 through the table (0
// where it has no entry), 32 to 127 stand for themselves.
std::uint8_t keyOfField(std::uint32_t field)
{
    static const std::uint8_t kKeys[32] = {0, 37, 39, 36, 35, 45, 46, 0, 8, 0, 0, 0, 0, 13, 38, 40, 34, 33, 9};
    return field < 32 ? kKeys[field] : std::uint8_t(field);
}

// The condition bit of each mouse transition (by event code 1 to 7).
std::uint32_t conditionOf(std::uint8_t event)
{
    switch (event) {
    case EventId::ROLL_OVER: return 0x01;
    case EventId::ROLL_OUT: return 0x02;
    case EventId::PRESS: return 0x04;
    case EventId::RELEASE: return 0x08;
    case EventId::DRAG_OUT: return 0x10;
    case EventId::DRAG_OVER: return 0x20;
    case EventId::RELEASE_OUTSIDE: return 0x40;
    default: return 0;
    }
}

// Whether the definition is already being shown by one of the character's
// ancestors (a record that would nest the button in itself).
bool isAncestorDefinition(Character* character, CharacterDef* definition)
{
    // The search starts at the character itself, so a record that names its own button is caught
    // at the first step. A chain longer than the limit also answers true, which stops deeper
    // nesting.
    std::int32_t depth = 0;
    for (Character* c = character; c && depth <= limits::kDisplayDepth; c = c->getParent(), ++depth) {
        if (c->getCharacterDef() == definition)
            return true;
    }
    return depth > limits::kDisplayDepth;
}

// A point brought through the inverse of a matrix.
Point throughInverse(const Matrix& matrix, Point point)
{
    Matrix inverse;
    inverse.setInverse(matrix);
    inverse.transform(&point);
    return point;
}

} // namespace

button_character_instance::button_character_instance(Player* player, button_character_definition* definition,
    Character* parent, std::int32_t id)
    : Character(player, parent, id)
    , m_definition(definition)
{
    if (!definition)
        return;
    array<ButtonPart>& records = definition->getRecords();
    // Sized to the records before any is made: a record that is skipped leaves a null here and the
    // later ones keep their index.
    m_recordInstances.resize(records.size());
    MovieDefinitionSub* movie = parent ? parent->getMovieDefinition() : nullptr;
    // Making a record can run this constructor again for a nested button. Only the outermost one
    // sets the budget, and the nested ones draw on it: three records that are buttons of two
    // records each use 3 + 6 = 9 of the 4096.
    const bool outermost = t_recordsLeft < 0;
    if (outermost) {
        t_recordsLeft = kRecordsPerButton;
        t_recordsReported = false;
    }
    for (std::int32_t i = 0; i < records.size(); ++i) {
        ButtonPart& record = records[i];
        // The lookup is stored in the definition's record, so later instances skip it and
        // findShapeHit can use it.
        if (!record.characterDef && movie)
            record.characterDef = movie->getCharacterDef(record.characterId);
        CharacterDef* recordDef = record.characterDef.get();
        if (!recordDef || isAncestorDefinition(this, recordDef))
            continue;
        if (t_recordsLeft == 0) {
            if (!t_recordsReported)
                logError("too many button characters made at once; character %d and later ones are not made\n",
                    record.characterId);
            t_recordsReported = true;
            break;
        }
        // Counted before the instance is made, because a nested button's constructor must already
        // see the reduced budget.
        --t_recordsLeft;
        SmartPtr<Character> instance(recordDef->createCharacterInstance(this, id));
        if (!instance)
            continue;
        instance->setMatrix(record.matrix);
        instance->setCxForm(record.cxForm);
        m_recordInstances[i] = instance;
    }
    // Negative again, so the next button made on this thread starts with a full budget.
    if (outermost)
        t_recordsLeft = -1;
}

button_character_instance::~button_character_instance()
{
    m_recordInstances.clear();
    m_definition = nullptr;
}

void button_character_instance::thisAlive()
{
    Character::thisAlive();
    // Inactive records are kept, not advanced.
    for (const SmartPtr<Character>& instance : m_recordInstances)
        markReached(instance.get());
}

Character* button_character_instance::getRecordInstance(std::int32_t index) const
{
    return index >= 0 && index < m_recordInstances.size() ? m_recordInstances[index].get() : nullptr;
}

bool button_character_instance::onEvent(const EventId& event)
{
    // The actions run below may drop the last other reference to this button; this one keeps it
    // and its definition alive until the return.
    SmartPtr<button_character_instance> hold(this);
    Character* parent = getParent();
    if (!parent || !m_definition)
        return false;
    bool ran = false;
    if (event.id == EventId::KEY_PRESS) {
        for (ButtonConditionAction* action : m_definition->getActions()) {
            // Key 0 stands for no key and matches nothing. Every action with the pressed key runs,
            // and a key press changes neither the mouse state nor plays a sound.
            const std::uint8_t key = keyOfField(action->getKeyField());
            if (key == 0 || key != event.keyCode || event.args)
                continue;
            parent->executeActions(action->actions);
            ran = true;
        }
        return ran;
    }
    const std::uint32_t condition = conditionOf(event.id);
    if (!condition)
        return false;
    const auto before = m_mouseState;
    // Dragging out shows the over state, not the up state. Roll over, press, drag out and release
    // outside thus give over, down, over and up.
    switch (event.id) {
    case EventId::PRESS:
    case EventId::DRAG_OVER: m_mouseState = MOUSE_DOWN; break;
    case EventId::RELEASE:
    case EventId::ROLL_OVER:
    case EventId::DRAG_OUT: m_mouseState = MOUSE_OVER; break;
    default: m_mouseState = MOUSE_UP; break;
    }
    // The button draws the parts of its new state.
    if (m_mouseState != before)
        noteDisplayChanged();
    // The state is already set here, so the actions below find the button in its new state.
    playTransitionSound(event.id);
    for (ButtonConditionAction* action : m_definition->getActions()) {
        // The conditions are a mask, so one action can serve several transitions: 0x05 runs on
        // both roll over (0x01) and press (0x04).
        if (!(action->conditions & condition))
            continue;
        parent->executeActions(action->actions);
        ran = true;
    }
    return ran;
}

void button_character_instance::playTransitionSound(std::uint8_t event)
{
    const ButtonStateSound* sounds = m_definition->getSounds();
    SoundHandler* handler = getSoundHandler();
    if (!sounds || !handler)
        return;
    int slot = -1;
    switch (event) {
    case EventId::ROLL_OUT: slot = button_character_definition::SOUND_ROLL_OUT; break;
    case EventId::ROLL_OVER: slot = button_character_definition::SOUND_ROLL_OVER; break;
    case EventId::PRESS: slot = button_character_definition::SOUND_PRESS; break;
    case EventId::RELEASE: slot = button_character_definition::SOUND_RELEASE; break;
    // Drags and a release outside have no sound slot.
    default: return;
    }
    const ButtonStateSound& sound = sounds[slot];
    // An id that named no sound has no sample to play.
    if (sound.soundId == 0 || !sound.sample)
        return;
    if (sound.info.stop)
        handler->stopSound(sound.sample->getHandle());
    else
        handler->playSound(sound.sample->getHandle(), sound.info.loopCount);
}

void button_character_instance::advance(float deltaTime)
{
    updateDrag();
    if (!m_definition)
        return;
    const array<ButtonPart>& records = m_definition->getRecords();
    for (std::int32_t i = 0; i < m_recordInstances.size(); ++i) {
        // A part that is not in the current state stands still and goes on from where it was once
        // its state returns.
        if (m_recordInstances[i] && records[i].isActiveIn(m_mouseState))
            m_recordInstances[i]->advance(deltaTime);
    }
}

Character* button_character_instance::findShapeHit(float x, float y)
{
    if (!isVisible() || !m_definition)
        return nullptr;
    Point point;
    point.x = x;
    point.y = y;
    // The point is taken into the button's space first and then into each record's. With a button
    // moved by (100, 50) and a record by (10, 0), the point (115, 60) becomes (15, 10) and then
    // (5, 10).
    const Point local = throughInverse(getMatrix(), point);
    for (const ButtonPart& record : m_definition->getRecords()) {
        CharacterDef* recordDef = record.characterDef.get();
        // Hit-test records count in every mouse state, and a record can be hit even if no
        // character was made for it. The button answers for all of them, so the caller gets the
        // button and not the part.
        if (!record.hitTest || record.characterId < 0 || !recordDef)
            continue;
        const Point inRecord = throughInverse(record.matrix, local);
        if (recordDef->pointTestLocal(inRecord.x, inRecord.y, true))
            return this;
    }
    return nullptr;
}

bool button_character_instance::hitTestPoint(float x, float y, bool)
{
    // The flag is ignored: a button is always tested by shape.
    return findShapeHit(x, y) != nullptr;
}

void button_character_instance::executeFrameTags(std::int32_t frame, std::int32_t mode)
{
    SmartPtr<button_character_instance> hold(this);
    // All the parts get their frame tags, also those outside the current state.
    for (std::int32_t i = 0; i < m_recordInstances.size(); ++i) {
        if (Character* instance = m_recordInstances[i].get())
            instance->executeFrameTags(frame, mode);
    }
}

void button_character_instance::display()
{
    if (!isVisible() || !m_definition)
        return;
    // Done before the parts draw, so that they do not use transforms from before a move.
    refreshWorldTransforms();
    const array<ButtonPart>& records = m_definition->getRecords();
    for (std::int32_t i = 0; i < m_recordInstances.size(); ++i) {
        if (m_recordInstances[i] && records[i].isActiveIn(m_mouseState))
            m_recordInstances[i]->display();
    }
    runRenderCallback();
}

void button_character_instance::getLocalBounds(Rect* bounds)
{
    if (!m_definition || m_definition->getRecords().size() == 0)
        return;
    const array<ButtonPart>& records = m_definition->getRecords();
    Rect result;
    // The box starts inside out so that the first real one replaces every edge. If no active part
    // has bounds it stays inside out, the same form that the loop below skips as empty.
    result.xMin = result.yMin = 3.4028235e38f;
    result.xMax = result.yMax = -3.4028235e38f;
    for (std::int32_t i = 0; i < m_recordInstances.size(); ++i) {
        if (!m_recordInstances[i] || !records[i].isActiveIn(m_mouseState))
            continue;
        Rect box;
        box.xMin = box.yMin = 3.4028235e38f;
        box.xMax = box.yMax = -3.4028235e38f;
        m_recordInstances[i]->getBounds(&box);
        if (box.xMax < box.xMin || box.yMax < box.yMin)
            continue;
        getMatrix().transform(&box);
        result.xMin = box.xMin < result.xMin ? box.xMin : result.xMin;
        result.yMin = box.yMin < result.yMin ? box.yMin : result.yMin;
        result.xMax = box.xMax > result.xMax ? box.xMax : result.xMax;
        result.yMax = box.yMax > result.yMax ? box.yMax : result.yMax;
    }
    *bounds = result;
}

CharacterDef* button_character_instance::getCharacterDef()
{
    return m_definition.get();
}

bool button_character_instance::hasKeyPressHandler()
{
    if (!m_definition)
        return false;
    for (ButtonConditionAction* action : m_definition->getActions()) {
        if (action->getKeyField() != 0)
            return true;
    }
    return false;
}

Root* button_character_instance::getParentRoot()
{
    Character* parent = getParent();
    Player* player = parent ? parent->getPlayer() : nullptr;
    return player ? player->getRoot() : nullptr;
}

} // namespace vantle
