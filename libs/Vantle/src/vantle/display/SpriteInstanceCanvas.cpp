// SpriteInstance's drawing canvas, apart from the rest of the class so that
// the sprite's own unit does not depend on the shape classes.
#include "vantle/display/DisplayList.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Canvas.h"
#include "vantle/script/ClassId.h"

namespace vantle {

Canvas* SpriteInstance::getCanvas()
{
    if (!m_canvasInstance) {
        SmartPtr<Canvas> canvas(new Canvas(getPlayer()));
        m_canvasInstance = canvas->createCharacterInstance(this, -1);
        if (!m_canvasInstance)
            return nullptr;
        getDisplayList().addDisplayObject(m_canvasInstance.get(), getNextHighestDepth(), true, nullptr, nullptr,
            nullptr, 0.0f, 0);
    }
    CharacterDef* definition = m_canvasInstance->getCharacterDef();
    return definition && definition->is(CLASS_CANVAS) ? static_cast<Canvas*>(definition) : nullptr;
}

void SpriteInstance::removeCanvas()
{
    if (!m_canvasInstance)
        return;
    // By identity: a script may have placed another character at the
    // canvas's depth since.
    SmartPtr<Character> canvas = m_canvasInstance;
    m_canvasInstance = nullptr;
    removeDisplayObjectAt(canvas.get());
}

void SpriteInstance::copyCanvasTo(SpriteInstance* copy)
{
    CharacterDef* definition = m_canvasInstance ? m_canvasInstance->getCharacterDef() : nullptr;
    if (!definition || !definition->is(CLASS_CANVAS))
        return;
    if (Canvas* drawing = copy->getCanvas())
        drawing->copyFrom(*static_cast<Canvas*>(definition));
}

} // namespace vantle
