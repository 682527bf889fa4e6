/*
 * Exposes the displacement settings of the filter record as script members. Members fall into
 * three groups: plain floats, colour components that are translated between channel values and
 * indices, and the map bitmap and point, which are script objects. Setters and getters try the
 * groups in that order and leave the rest to the base class. init fills the same record from the
 * constructor's arguments, using the base class for the bitmap.
 */
#include "vantle/display/ASDisplacementMapFilter.h"

#include "vantle/display/ASBitmapData.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/ASPoint.h"

namespace vantle {

namespace {

// The float members and where the record keeps them; -1 for any other.
int floatOffset(int member)
{
    switch (member) {
    case M_XSCALE: return FilterRecord::DISPLACEMENT_SCALE_X;
    case M_YSCALE: return FilterRecord::DISPLACEMENT_SCALE_Y;
    case M_MAP_SCALE_X: return FilterRecord::DISPLACEMENT_MAP_SCALE_X;
    case M_MAP_SCALE_Y: return FilterRecord::DISPLACEMENT_MAP_SCALE_Y;
    default: return -1;
    }
}

int componentOffset(int member)
{
    // Kept apart from the float members because these are stored as 16-bit indices and need
    // translating both ways.
    switch (member) {
    case M_COMPONENT_X: return FilterRecord::DISPLACEMENT_COMPONENT_X;
    case M_COMPONENT_Y: return FilterRecord::DISPLACEMENT_COMPONENT_Y;
    default: return -1;
    }
}

const ASPoint* pointIn(const ASValue& value)
{
    ASObject* object = value.toObject();
    return object && object->is(CLASS_POINT) ? static_cast<const ASPoint*>(object) : nullptr;
}

void setMapPoint(FilterRecord& record, float x, float y)
{
    record.setFloat(FilterRecord::DISPLACEMENT_MAP_POINT_X, x);
    record.setFloat(FilterRecord::DISPLACEMENT_MAP_POINT_Y, y);
}

} // namespace

ASDisplacementMapFilter::ASDisplacementMapFilter(Player* player)
    : ASBitmapFilter(player)
{
}

std::int16_t ASDisplacementMapFilter::componentOf(std::int32_t channel)
{
    // Channel 4 becomes index 2, which channelOf turns back with 1 << 2 = 4. A combined value such
    // as 3 matches no case, becomes 0 and so reads back as 1.
    switch (channel) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
    }
}

std::int32_t ASDisplacementMapFilter::channelOf(std::int16_t component)
{
    // The range check keeps the shift within 0 to 3; an index outside it reads as channel 1.
    return component >= 0 && component <= 3 ? 1 << component : 1;
}

bool ASDisplacementMapFilter::setStandardMember(int member, const ASValue& value)
{
    // The offset helpers return -1 for members they do not know, so a failed test falls through to
    // the next group.
    if (const int offset = floatOffset(member); offset >= 0) {
        record.setFloat(offset, float(value.toNumber()));
        return true;
    }
    if (const int offset = componentOffset(member); offset >= 0) {
        record.set<std::int16_t>(offset, componentOf(value.toInt()));
        return true;
    }
    switch (member) {
    case M_MAP_BITMAP:
        setMapBitmap(value.toObject());
        return true;
    case M_MAP_POINT:
        // Only the coordinates are copied: the filter keeps no link to the script's point, and a
        // value that is not a point leaves the old coordinates in place.
        if (const ASPoint* point = pointIn(value))
            setMapPoint(record, point->m_x, point->m_y);
        return true;
    default:
        return ASBitmapFilter::setStandardMember(member, value);
    }
}

bool ASDisplacementMapFilter::getStandardMember(int member, ASValue* out)
{
    if (const int offset = floatOffset(member); offset >= 0) {
        out->setNumber(double(record.getFloat(offset)));
        return true;
    }
    if (const int offset = componentOffset(member); offset >= 0) {
        out->setNumber(double(channelOf(record.get<std::int16_t>(offset))));
        return true;
    }
    switch (member) {
    case M_MAP_BITMAP:
        // Gives back the same object that was assigned, or null once it has been cleared.
        out->setObject(m_mapBitmapData.get());
        return true;
    case M_MAP_POINT:
        out->setObject(mapPoint());
        return true;
    default:
        return ASBitmapFilter::getStandardMember(member, out);
    }
}

ASObject* ASDisplacementMapFilter::newOp(Player* player)
{
    return new ASDisplacementMapFilter(player);
}

void ASDisplacementMapFilter::init(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_BITMAP_FILTER))
        return;
    // The base type is enough, as the record and setMapBitmap both live there.
    auto* filter = static_cast<ASBitmapFilter*>(fn.thisPtr);
    FilterRecord& record = filter->record;
    record.type = FilterRecord::DISPLACEMENT_MAP;
    filter->setMapBitmap(fn.arg(0).toObject());
    // A missing or unsuitable point means (0, 0) here, whereas assigning one to the member later
    // changes nothing.
    const ASPoint* point = pointIn(fn.arg(1));
    setMapPoint(record, point ? point->m_x : 0.0f, point ? point->m_y : 0.0f);
    // An absent argument counts as 0: the red component, no scale.
    record.set<std::int16_t>(FilterRecord::DISPLACEMENT_COMPONENT_X, componentOf(fn.arg(2).toInt()));
    record.set<std::int16_t>(FilterRecord::DISPLACEMENT_COMPONENT_Y, componentOf(fn.arg(3).toInt()));
    record.setFloat(FilterRecord::DISPLACEMENT_SCALE_X, fn.nargs > 4 ? float(fn.arg(4).toNumber()) : 0.0f);
    record.setFloat(FilterRecord::DISPLACEMENT_SCALE_Y, fn.nargs > 5 ? float(fn.arg(5).toNumber()) : 0.0f);
    // The map scales are not constructor arguments; they start at 1 and change only through their
    // members.
    record.setFloat(FilterRecord::DISPLACEMENT_MAP_SCALE_X, 1.0f);
    record.setFloat(FilterRecord::DISPLACEMENT_MAP_SCALE_Y, 1.0f);
}

} // namespace vantle
