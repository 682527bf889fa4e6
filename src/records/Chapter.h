#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// One chapter of the campaign, or one multiplayer map (whose first world id is
// the map's world). Fields are kept by their 1-based position in the record.
class Chapter : public Record
{
public:
    ~Chapter() override;
    bool Read(RecordReader& in) override;

    // The chapter's maps in play order (field 11).
    std::int32_t GetMapCount() const { return worldCount > 0 ? worldCount : 0; }
    // World id of map j, -1 outside the list.
    std::int32_t GetWorldId(std::int32_t map) const;

    std::int32_t field1 = 0;
    // 0 or more: the chapter opens with this briefing.
    std::int32_t briefingId = -1;
    std::int32_t field3 = 0;
    std::int32_t field4 = 0;
    // 0 or more: the debriefing shown when a mission of the chapter ends.
    std::int32_t debriefingId = -1;
    std::int32_t field6 = 0;
    bool field7 = false;
    // Shown by the campaign menus; null when stored empty.
    char* imageName = nullptr;
    std::int32_t nameStringId = 0;
    std::int32_t loadingTextStringId = 0;
    std::int32_t* worldIds = nullptr;
    std::int32_t worldCount = 0;
};

} // namespace Structs
