#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/script/ASObject.h"

namespace vantle {

class Canvas;
class Character;
class GenericCharacter;
struct FunctionCall;

// A script flash.display.Graphics of a display object: drawing commands in
// pixels go into a canvas (in twips), shown by a character under the owner.
// The object carries its eight drawing methods as hidden members of its own.
class ASGraphics : public ASObject
{
public:
    ASGraphics(Player* player, Character* owner);
    ~ASGraphics() override;
    bool is(int classId) const override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    // The character that shows the drawing (its owner places it).
    Character* getDrawing() const;
    Canvas* getCanvas() const { return m_canvas.get(); }

    // The drawing methods; a receiver that is not a Graphics object does
    // nothing, and none sets a result.
    static void beginFill(const FunctionCall& fn);
    static void endFill(const FunctionCall& fn);
    static void clear(const FunctionCall& fn);
    static void moveTo(const FunctionCall& fn);
    static void lineTo(const FunctionCall& fn);
    static void curveTo(const FunctionCall& fn);
    static void lineStyle(const FunctionCall& fn);
    static void drawRect(const FunctionCall& fn);

private:
    // The drawing character takes the canvas's new bounds.
    void refreshBounds();

    SmartPtr<Canvas> m_canvas;
    SmartPtr<GenericCharacter> m_character;
};

} // namespace vantle
