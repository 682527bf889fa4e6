/*
 * Keeps a filter's settings in a record beside two script objects tied to it, a map bitmap data
 * and a point. Derived filters read and write the record; the point is only a view of it.
 * clearRefs drops either object when its mark is older than the current generation, and thisAlive
 * marks both as reached.
 */
#include "vantle/display/ASBitmapFilter.h"

#include "vantle/display/ASBitmapData.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASPoint.h"

namespace vantle {

ASBitmapFilter::ASBitmapFilter(Player* player, const FilterRecord& filter)
    : ASObject(player)
    , record(filter)
{
}

ASBitmapFilter::~ASBitmapFilter() = default;

bool ASBitmapFilter::is(int classId) const
{
    return classId == CLASS_BITMAP_FILTER || ASObject::is(classId);
}

void ASBitmapFilter::clearRefs(std::int32_t generation)
{
    ASObject::clearRefs(generation);
    if (m_mapBitmapData && m_mapBitmapData->getMark() < generation)
        m_mapBitmapData = nullptr;
    if (m_mapPointObject && m_mapPointObject->getMark() < generation)
        m_mapPointObject = nullptr;
}

void ASBitmapFilter::thisAlive()
{
    ASObject::thisAlive();
    markReached(m_mapBitmapData.get());
    markReached(m_mapPointObject.get());
}

ASObject* ASBitmapFilter::newOp(Player*)
{
    return nullptr;
}

void ASBitmapFilter::init(const FunctionCall&)
{
}

void ASBitmapFilter::setMapBitmap(ASObject* object)
{
    ASBitmapData* data = object && object->is(CLASS_BITMAP_DATA) ? static_cast<ASBitmapData*>(object) : nullptr;
    // Reference and record entry change together, so what scripts read back matches the bitmap in
    // the record.
    m_mapBitmapData = data;
    record.mapBitmap = data ? data->getBitmapInfo() : nullptr;
}

ASPoint* ASBitmapFilter::mapPoint()
{
    if (!m_mapPointObject)
        m_mapPointObject = new ASPoint(getPlayer());
    // Copied on every call: changing the returned point leaves the record alone.
    m_mapPointObject->m_x = record.getFloat(FilterRecord::DISPLACEMENT_MAP_POINT_X);
    m_mapPointObject->m_y = record.getFloat(FilterRecord::DISPLACEMENT_MAP_POINT_Y);
    return m_mapPointObject.get();
}

} // namespace vantle
