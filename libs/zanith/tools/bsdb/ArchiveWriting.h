#pragma once

// The indexed archive that the engine's file system opens as "data_1" to
// "data_6": the members one after the other, then the index (count, one
// record per member: name length, name, offset, 2 + 2 + 4 unused bytes, size,
// 2 unused bytes), "ZUD_" and the index length. The content tools write the
// game's archives with it, the tests and fuzz seeds their fixtures.

#include "bsdb/ByteWriting.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace bsdb {

struct SArchiveMember
{
    std::string name;
    std::string data;
};

inline Bytes buildIndexedZip(const std::vector<SArchiveMember>& members)
{
    Bytes out;
    std::vector<std::uint32_t> offsets;
    for (const SArchiveMember& m : members) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        putText(out, m.data);
    }
    const std::size_t indexStart = out.size();
    put32(out, static_cast<std::uint32_t>(members.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        put32(out, static_cast<std::uint32_t>(members[i].name.size()));
        putText(out, members[i].name);
        put32(out, offsets[i]);
        put16(out, 0xAAAA);
        put16(out, 0xBBBB);
        put32(out, 0xCCCCCCCC);
        put32(out, static_cast<std::uint32_t>(members[i].data.size()));
        put16(out, 0xDDDD);
    }
    putText(out, "ZUD_");
    put32(out, static_cast<std::uint32_t>(out.size() + 4 - indexStart));
    return out;
}

} // namespace bsdb
} // namespace zanith
