#include "vantle/display/Effect.h"

#include <cstring>

namespace vantle {

const Effect Effect::identity;

Effect::Effect(const Effect& other)
{
    std::int32_t count = other.filters.size();
    if (count > 0)
        filters.reserve(count + count / 2);
    assign(other);
}

Effect& Effect::operator=(const Effect& other)
{
    if (this != &other)
        assign(other);
    return *this;
}

Effect::~Effect()
{
    for (FilterRecord& record : filters) {
        record.mapBitmap = nullptr;
        record.type = 0;
        std::memset(record.bytes, 0, sizeof record.bytes);
    }
}

void Effect::assign(const Effect& other)
{
    if (this == &other)
        return;
    blendMode = other.blendMode;
    // Grown records start zero-filled (FilterRecord's initialisers).
    filters.resize(other.filters.size());
    for (std::int32_t i = 0; i < filters.size(); ++i)
        filters[i] = other.filters[i];
}

bool Effect::setFilterColor(std::int32_t index, std::uint32_t color)
{
    if (index < 0 || index >= filters.size())
        return false;
    FilterRecord& record = filters[index];
    if (record.type != 0 && record.type != 2)
        return false;
    for (int i = 0; i < 4; ++i)
        record.bytes[i] = std::uint8_t(color >> (8 * i));
    return true;
}

bool Effect::needsFilterPass() const
{
    for (std::int32_t i = 0; i < filters.size(); ++i) {
        const FilterRecord& record = filters[i];
        switch (record.type) {
        case FilterRecord::COLOR_MATRIX:
            return true;
        case FilterRecord::DISPLACEMENT_MAP:
            if (record.getFloat(FilterRecord::DISPLACEMENT_SCALE_X) != 0.0f
                || record.getFloat(FilterRecord::DISPLACEMENT_SCALE_Y) != 0.0f)
                return true;
            break;
        case FilterRecord::BLUR:
            if (record.getFloat(FilterRecord::BLUR_X) > 1.0f || record.getFloat(FilterRecord::BLUR_Y) > 1.0f)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace vantle
