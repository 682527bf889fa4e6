/*
 * Shows a bitmap data object as a textured rectangle in the display tree. Script hands the data
 * over at construction or through the bitmap data member, and both ways end in setBitmapData,
 * which derives the bounds and the quad from the data's size. Drawing, hit tests and bounds
 * queries then work from those stored values, while the pixels are fetched from the data at each
 * display.
 */
#include "vantle/display/ASBitmap.h"

#include "vantle/display/ASBitmapData.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/geometry/Point.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"

namespace vantle {

namespace {

// The class is tested before the cast. Any other value gives null, so assigning one clears the
// picture instead of failing.
ASBitmapData* bitmapDataIn(const ASValue& value)
{
    ASObject* object = value.toObject();
    return object && object->is(CLASS_BITMAP_DATA) ? static_cast<ASBitmapData*>(object) : nullptr;
}

} // namespace

ASBitmap::ASBitmap(Player* player)
    : Character(player, nullptr, 0)
{
}

ASBitmap::~ASBitmap() = default;

bool ASBitmap::is(int classId) const
{
    return classId == CLASS_BITMAP || Character::is(classId);
}

bool ASBitmap::setStandardMember(int member, const ASValue& value)
{
    if (member != M_BITMAP_DATA)
        return Character::setStandardMember(member, value);
    // Sized like a bitmap given its data at construction: a bitmap that
    // kept its old size would show the new data squeezed or not at all.
    setBitmapData(bitmapDataIn(value));
    return true;
}

bool ASBitmap::getStandardMember(int member, ASValue* out)
{
    if (member != M_BITMAP_DATA)
        return Character::getStandardMember(member, out);
    out->setObject(m_bitmapData.get());
    return true;
}

void ASBitmap::clearRefs(std::int32_t generation)
{
    Character::clearRefs(generation);
    // A mark older than this generation means the data was not reached, so the reference is
    // dropped; thisAlive is where this bitmap reports its data as reached.
    if (m_bitmapData && m_bitmapData->getMark() < generation)
        m_bitmapData = nullptr;
}

void ASBitmap::thisAlive()
{
    Character::thisAlive();
    markReached(m_bitmapData.get());
}

Character* ASBitmap::findMouseTarget(float x, float y, Point*)
{
    // The point arrives in the parent's space while m_bounds is in the bitmap's own, so it goes
    // through the inverse matrix. With a plain shift of 10 to the right, x = 15 is tested as 5.
    // The Point argument is not written.
    Matrix inverse;
    inverse.setInverse(getMatrix());
    Point point{x, y};
    inverse.transform(&point);
    const bool inside = point.x >= m_bounds.xMin && point.x <= m_bounds.xMax && point.y >= m_bounds.yMin
        && point.y <= m_bounds.yMax;
    return inside ? this : nullptr;
}

void ASBitmap::display()
{
    if (!isVisible() || !m_bitmapData)
        return;
    // Bitmap data may be drawn into, pixel by pixel, by scripts and hosts
    // without a change to the display tree: its next frame may differ.
    noteDisplayChanged();
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    // drawIndexed is passed only the rectangle, so the matrix, colour transform and bitmap are set
    // on the handler before each call.
    handler->currentMatrix = getWorldMatrix();
    handler->currentCxForm = getWorldCxForm();
    handler->currentBitmap = m_bitmapData->getBitmapInfo();
    handler->currentBitmapMatrix = Matrix::identity;
    handler->drawIndexed(DrawRecord::quad(m_quad, m_bounds));
}

void ASBitmap::getLocalBounds(Rect* bounds)
{
    Rect own;
    if (m_bitmapData) {
        own = m_bounds;
        // Works on the copy, because transform overwrites its argument and m_bounds has to stay in
        // the bitmap's own space.
        getMatrix().transform(&own);
    }
    *bounds = own;
}

// The size is read once, here: data that changes its size later keeps the old rectangle until it
// is set again. Null resets the bounds, and the quad is rebuilt from them in either case.
void ASBitmap::setBitmapData(ASBitmapData* bitmapData)
{
    m_bitmapData = bitmapData;
    m_bounds = Rect();
    if (bitmapData) {
        const float w = float(bitmapData->getWidth());
        const float h = float(bitmapData->getHeight());
        // Keeps minimum and maximum in order for either sign, since a bitmap data stores even a
        // size it refuses to create. A width of 200 spans 0 to 200, one of -5 spans -5 to 0.
        m_bounds.xMin = w < 0.0f ? w : 0.0f;
        m_bounds.xMax = w > 0.0f ? w : 0.0f;
        m_bounds.yMin = h < 0.0f ? h : 0.0f;
        m_bounds.yMax = h > 0.0f ? h : 0.0f;
    }
    const float quad[8] = {m_bounds.xMin, m_bounds.yMin, m_bounds.xMax, m_bounds.yMin, m_bounds.xMin,
        m_bounds.yMax, m_bounds.xMax, m_bounds.yMax};
    for (int i = 0; i < 8; ++i)
        m_quad[i] = quad[i];
    invalidate();
}

ASObject* ASBitmap::newOp(Player* player)
{
    return new ASBitmap(player);
}

void ASBitmap::init(const FunctionCall& fn)
{
    // The receiver comes from script and can be any object, so its class is tested before the
    // cast.
    if (fn.thisPtr && fn.thisPtr->is(CLASS_BITMAP))
        static_cast<ASBitmap*>(fn.thisPtr)->setBitmapData(bitmapDataIn(fn.arg(0)));
}

} // namespace vantle
