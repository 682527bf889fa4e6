#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/script/ASObject.h"

namespace vantle {

class Character;

// A script flash.display.Graphics of a sprite: it owns the character that
// its drawing goes into, which the sprite shows above its children. The
// drawing methods are not built yet.
class ASGraphics : public ASObject
{
public:
    ASGraphics(Player* player, Character* sprite);
    ~ASGraphics() override;
    bool is(int classId) const override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    Character* getDrawing() const { return m_drawing.get(); }

private:
    SmartPtr<Character> m_drawing;
};

} // namespace vantle
