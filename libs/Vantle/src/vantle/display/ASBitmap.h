#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/Rect.h"

namespace vantle {

class ASBitmapData;
struct FunctionCall;

// A version-3 Bitmap: a display object that shows a bitmap data as one
// textured rectangle of the bitmap's size, from (0, 0) in its own space.
class ASBitmap : public Character
{
public:
    explicit ASBitmap(Player* player);
    ~ASBitmap() override;

    bool is(int classId) const override;
    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    // The point (parent's space) hits the rectangle, edges included.
    Character* findMouseTarget(float x, float y, Point* local) override;
    using Character::findMouseTarget;
    void display() override;
    // The rectangle through the local matrix; nothing without bitmap data.
    void getLocalBounds(Rect* bounds) override;

    // Shows bitmapData (null shows nothing), sized to it.
    void setBitmapData(ASBitmapData* bitmapData);
    ASBitmapData* getBitmapData() const { return m_bitmapData.get(); }
    const Rect& getOwnBounds() const { return m_bounds; }
    bool containsPoint(float x, float y) { return findMouseTarget(x, y, static_cast<Point*>(nullptr)) == this; }

    static ASObject* newOp(Player* player);
    // (bitmapData): a receiver that is not a bitmap does nothing.
    static void init(const FunctionCall& fn);

private:
    SmartPtr<ASBitmapData> m_bitmapData;
    Rect m_bounds;
    // (xMin, yMin), (xMax, yMin), (xMin, yMax), (xMax, yMax).
    float m_quad[8] = {};
};

} // namespace vantle
