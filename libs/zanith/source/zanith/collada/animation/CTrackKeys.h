#pragma once

#include "zanith/collada/animation/IAnimationTrackEx.h"

#include <cassert>
#include <cstdint>

namespace zanith {
namespace collada {
namespace animation_track {

// Key types of the quantised and float key layouts.
enum class EKeyType
{
    Float,
    Short,
    Char,
};

// Where one track's keys lie and how they decode. A read outside the channel's
// value source gives zero, so a key index past the stored values never reaches
// other data of the image.
class CTrackKeys
{
public:
    // elements: stored elements per key; decoded with scale/bias element 0.. of
    // the quantisation record. The keys of channel 0 of the animation.
    CTrackKeys(const SAnimationAccessor& accessor, EKeyType type, std::uint32_t elements)
        : CTrackKeys(accessor, accessor.animation.relative(8, 0x20), type, elements)
    {
    }

    // The keys of the given channel record of the animation.
    CTrackKeys(const SAnimationAccessor& accessor, const res::SRecord& channel, EKeyType type,
               std::uint32_t elements)
        : m_type(type)
    {
        const res::SRecord entry = accessor.keyData.relative(4).advance(8 * channel.u32(0x18), 8);
        m_length = entry.u32(0);
        m_source = entry.relative(4, m_length);
        if (!m_source)
            m_length = 0;
        m_offset = channel.u16(0x1C);
        m_stride = channel.u16(0x1E);
        m_width = type == EKeyType::Float ? 4 : type == EKeyType::Short ? 2 : 1;
        if (type != EKeyType::Float) {
            const res::SRecord quantisation = accessor.animation.relative(28, 12);
            m_scale = quantisation.relative(4, 4 * elements);
            m_bias = quantisation.relative(8, 4 * elements);
        }
    }

    // Element c of key k, decoded.
    float get(int key, std::uint32_t c) const
    {
        assert(key >= 0);
        const std::uint64_t at = m_offset + static_cast<std::uint64_t>(m_stride) * static_cast<std::uint32_t>(key);
        if (at + m_width * (c + 1) > m_length)
            return 0.f;
        const std::uint32_t base = static_cast<std::uint32_t>(at);
        switch (m_type) {
        case EKeyType::Float: return m_source.f32(base + 4 * c);
        case EKeyType::Short:
            return m_bias.f32(4 * c) + static_cast<float>(static_cast<std::int16_t>(m_source.u16(base + 2 * c))) * m_scale.f32(4 * c);
        default:
            return m_bias.f32(4 * c) + static_cast<float>(static_cast<std::int8_t>(m_source.u8(base + c))) * m_scale.f32(4 * c);
        }
    }

    // Raw unsigned 8-bit channel c of key k (colour keys are never quantised).
    std::uint8_t getChannel(int key, std::uint32_t c) const
    {
        assert(key >= 0);
        const std::uint64_t at = m_offset + static_cast<std::uint64_t>(m_stride) * static_cast<std::uint32_t>(key);
        if (at + c + 1 > m_length)
            return 0;
        return m_source.u8(static_cast<std::uint32_t>(at) + c);
    }

private:
    EKeyType m_type;
    res::SRecord m_source;
    std::uint32_t m_length = 0;
    std::uint32_t m_width = 4;
    std::uint32_t m_offset = 0;
    std::uint32_t m_stride = 0;
    res::SRecord m_scale;
    res::SRecord m_bias;
};

// The default value of a track (the components a component track does not
// animate, or the axis of an angle track): count floats.
inline void readDefaults(const SAnimationAccessor& accessor, float* out, std::uint32_t count)
{
    const res::SRecord values = accessor.animation.relative(24, 12).relative(8, 4 * count);
    for (std::uint32_t c = 0; c < count; ++c)
        out[c] = values.f32(4 * c);
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
