/*
 * Draws a bitmap as one quad and answers hits and bounds from the same rectangle, which the
 * constructor fixes once from the pixel size.
 */
#include "vantle/display/BitmapCharacter.h"

#include "vantle/display/Character.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/Matrix.h"

namespace vantle {

BitmapCharacter::BitmapCharacter(Player* player, BitmapInfo* info)
    : BitmapCharacterDef(player, info)
{
    // Without a bitmap both sizes are 0 and the quad has no area.
    const float w = info ? float(info->width) : 0.0f;
    const float h = info ? float(info->height) : 0.0f;
    m_bounds.xMax = w;
    m_bounds.yMax = h;
    const float corners[8] = {0.0f, 0.0f, w, 0.0f, 0.0f, h, w, h};
    for (int i = 0; i < 8; ++i)
        m_corners[i] = corners[i];
}

BitmapCharacter::~BitmapCharacter() = default;

void BitmapCharacter::display(Character* instance)
{
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    // The draw call takes only the quad; transform, colours and bitmap reach it through the
    // handler's shared state, so they are set first.
    handler->currentMatrix = instance->getWorldMatrix();
    handler->currentCxForm = instance->getWorldCxForm();
    handler->currentBitmap = getBitmapInfo();
    handler->currentBitmapMatrix = Matrix::identity;
    handler->bitmapWrap = 1;
    handler->drawIndexed(DrawRecord::quad(m_corners, m_bounds));
}

bool BitmapCharacter::pointTestLocal(float x, float y, bool)
{
    return m_bounds.xMin <= x && x <= m_bounds.xMax && m_bounds.yMin <= y && y <= m_bounds.yMax;
}

void BitmapCharacter::getBound(Rect* bounds)
{
    *bounds = m_bounds;
}

} // namespace vantle
