#pragma once

// The scene-database writer as the tests and fuzz seeds name it, with a zip of
// scene variants and a container reader over bytes in memory.

#include "ArchiveBuilders.h"
#include "bsdb/SceneDatabaseBuilder.h"
#include "zanith/res/FileReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zanith {
namespace test {

using bsdb::AnimationSegment;
using bsdb::AnimationStream;
using bsdb::Geometry;
using bsdb::GeometryPrimitive;
using bsdb::GeometryRecords;
using bsdb::GeometrySource;
using bsdb::SceneDatabaseBuilder;
using bsdb::Skin;
using bsdb::SkinInfluence;
using bsdb::SkinRecords;

// A zip archive holding either or both variants of a scene.
inline Bytes zipScene(const Bytes* quantized, const Bytes* notQuantized)
{
    std::vector<SZipMember> members;
    if (quantized)
        members.push_back({"little_endian_quantized.bsdb", std::string(quantized->begin(), quantized->end())});
    if (notQuantized)
        members.push_back({"little_endian_not_quantized.bsdb", std::string(notQuantized->begin(), notQuantized->end())});
    return buildZip(members);
}

// A container reader over bytes in memory that can stop short after a given
// number of bytes read in total.
class BytesReader : public res::FileReader
{
public:
    explicit BytesReader(const Bytes& bytes, std::uint32_t readLimit = 0xFFFFFFFFu)
        : m_bytes(bytes), m_readLimit(readLimit)
    {
    }

    std::uint32_t getPos() const override { return m_position; }
    std::uint32_t read(void* buffer, std::uint32_t size) override
    {
        std::uint32_t count = std::min<std::uint64_t>(size, m_bytes.size() - std::min<std::size_t>(m_position, m_bytes.size()));
        count = std::min(count, m_readLimit - std::min(m_readLimit, m_read));
        if (count)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        m_read += count;
        return count;
    }
    bool seek(std::uint32_t position, bool relative) override
    {
        const std::uint64_t target = relative ? std::uint64_t(m_position) + position : position;
        if (target > m_bytes.size())
            return false;
        m_position = static_cast<std::uint32_t>(target);
        return true;
    }
    std::uint32_t getSize() const override { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    const Bytes& m_bytes;
    std::uint32_t m_readLimit;
    std::uint32_t m_position = 0;
    std::uint32_t m_read = 0;
};

} // namespace test
} // namespace zanith
