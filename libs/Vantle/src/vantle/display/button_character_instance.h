#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/display/Character.h"

#include <cstdint>

namespace vantle {

class Root;
class button_character_definition;

// A button on the stage. It shows the records of its definition that
// belong to its mouse state, is hit where its hit-test records have shape,
// and on mouse transitions and key presses changes state, plays the
// transition's sound and runs the matching actions in its parent's
// environment. Its record characters are made once, with the button as
// their parent, and are in no display list.
class button_character_instance : public Character
{
public:
    enum MouseState { MOUSE_UP = 0, MOUSE_DOWN = 1, MOUSE_OVER = 2 };

    button_character_instance(Player* player, button_character_definition* definition, Character* parent,
        std::int32_t id);
    ~button_character_instance() override;

    void thisAlive() override;
    bool onEvent(const EventId& id) override;
    void advance(float deltaTime) override;
    Character* findShapeHit(float x, float y) override;
    bool hitTestPoint(float x, float y, bool testShape) override;
    void executeFrameTags(std::int32_t frame, std::int32_t mode) override;
    void display() override;
    void getLocalBounds(Rect* bounds) override;
    CharacterDef* getCharacterDef() override;
    bool hasKeyPressHandler() override;
    bool wantsMouseEvents() override { return true; }

    // The root of the parent's player; null without a living parent.
    virtual Root* getParentRoot();

    std::int32_t getMouseStateValue() const { return m_mouseState; }
    // The instance of a record (null where none was made).
    Character* getRecordInstance(std::int32_t index) const;

private:
    void playTransitionSound(std::uint8_t event);

    SmartPtr<button_character_definition> m_definition;
    array<SmartPtr<Character>> m_recordInstances;
    std::int32_t m_mouseState = MOUSE_UP;
};

} // namespace vantle
