/*
 * Copies, recolours and inspects the effect of a display object, which is a blend mode plus a list
 * of filter records. Both the copy constructor and the assignment operator hand over to assign,
 * which sizes this list to the source's before the records are copied. Drawing code asks
 * needsFilterPass whether the list calls for a separate pass.
 */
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
    if (filters.size() > 0)
        std::memset(static_cast<void*>(filters.data()), 0, sizeof(FilterRecord) * std::size_t(filters.size()));
}

void Effect::assign(const Effect& other)
{
    if (this == &other)
        return;
    blendMode = other.blendMode;
    // Grown records start zero-filled (FilterRecord's initialisers).
    filters.resize(other.filters.size());
    std::int32_t count = filters.size() < other.filters.size() ? filters.size() : other.filters.size();
    if (count > 0)
        std::memcpy(static_cast<void*>(filters.data()), other.filters.data(), sizeof(FilterRecord) * std::size_t(count));
}

// Both accepted types keep their colour in the first four bytes, so one loop serves them. The
// lowest byte goes first: 0xFF102030 is stored as 0x30, 0x20, 0x10, 0xFF.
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

float FilterRecord::getFloat(int offset) const
{
    float value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

void FilterRecord::setFloat(int offset, float value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

// One qualifying record is enough. A blur of exactly 1 in both directions does not count, and drop
// shadows and glows fall to the default case whatever their blur sizes.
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
