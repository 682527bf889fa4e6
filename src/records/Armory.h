#pragma once

#include <cstdint>

#include "records/Record.h"
#include "records/RecordArrays.h"

namespace Structs {

// The armory viewer's data (resource 6330, one record and no count): the
// metatypes of the grenades, then of the weapons, that the viewer offers.
class Armory : public Record
{
public:
    static constexpr std::int32_t kResource = 6330;

    ~Armory() override;
    bool Read(RecordReader& in) override;

    WordArray grenadeMetatypes = {nullptr, 0};
    WordArray weaponMetatypes = {nullptr, 0};
};

} // namespace Structs
