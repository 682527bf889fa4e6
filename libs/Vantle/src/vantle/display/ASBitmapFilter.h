#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Effect.h"
#include "vantle/script/ASObject.h"

namespace vantle {

class ASBitmapData;
class ASPoint;
struct FunctionCall;

// The base of the version-3 filter classes: a script object that carries
// one filter record, which a display object copies when a filter array is
// assigned to its "filters" member. BitmapFilter itself cannot be made.
class ASBitmapFilter : public ASObject
{
public:
    explicit ASBitmapFilter(Player* player, const FilterRecord& filter = FilterRecord());
    ~ASBitmapFilter() override;

    bool is(int classId) const override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;

    // Always null: the class is abstract.
    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

    // The displacement map's bitmap data and its bitmap in the record; a
    // value that is not a bitmap data clears both.
    void setMapBitmap(ASObject* object);

    FilterRecord record;

protected:
    // The point returned for "mapPoint", made on first use and refreshed
    // from the record.
    ASPoint* mapPoint();

    SmartPtr<ASBitmapData> m_mapBitmapData;
    SmartPtr<ASPoint> m_mapPointObject;
};

} // namespace vantle
