#pragma once

#include <cstdint>

#include "records/TriggerZone.h"

namespace Structs {

// The pickup's record: the trigger-zone fields, then two word lists and a word.
class PickableObject : public TriggerZone
{
public:
    ~PickableObject() override;
    bool Read(RecordReader& in) override;

    WordArray pickupList1 = {nullptr, 0};
    WordArray pickupList2 = {nullptr, 0};
    std::int32_t pickupValue = 0;
};

} // namespace Structs
