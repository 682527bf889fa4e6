#pragma once

#include <cstdint>

class RecordReader;

namespace Structs {

// The HUD list: the layout resource ids of the control schemes for
// right-handed play, then those of the same schemes for left-handed play,
// each a 32-bit count and that many 32-bit ids. The list is outside data: a
// count larger than the bytes left marks the reader bad and keeps that list
// (and the one after it) empty; a count of 0 or below is an empty list.
class HUDList
{
public:
    HUDList() = default;
    virtual ~HUDList();
    HUDList(const HUDList&) = delete;
    HUDList& operator=(const HUDList&) = delete;

    // False when the reader went bad on the way.
    virtual bool Read(RecordReader& in);
    virtual HUDList* Get() { return this; }

    std::int32_t* first = nullptr;
    std::int32_t firstCount = 0;
    std::int32_t* second = nullptr;
    std::int32_t secondCount = 0;
};

} // namespace Structs
