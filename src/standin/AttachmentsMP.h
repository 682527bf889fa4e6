#pragma once

#include <cstdint>
#include <map>

// Stand-in for the multiplayer attachment table: the metatype of an
// attachment id (set by tests); -1 for an id without a record.
class AttachmentsMP
{
public:
    static std::int32_t GetMetatype(std::int32_t id)
    {
        auto row = s_metatypes.find(id);
        return row != s_metatypes.end() ? row->second : -1;
    }
    static inline std::map<std::int32_t, std::int32_t> s_metatypes;
};
