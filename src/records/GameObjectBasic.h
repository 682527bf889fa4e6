#pragma once

#include <cstdint>

#include "records/Color_.h"
#include "records/GameObjectHeader.h"
#include "records/RecordArrays.h"
#include "records/SVector3_.h"

namespace Structs {

// The basic object record, base of every object record: the header (type id,
// metatype, name) and the fields every kind shares, in file order. Type 0
// objects use it as it is.
class GameObjectBasic : public GameObjectHeader
{
public:
    ~GameObjectBasic() override;
    bool Read(RecordReader& in) override;
    // Replaces the basic fields (and the header's) with a deep copy of
    // source's: strings and arrays are duplicated. For kinds that keep a
    // private copy of their record.
    void CopyBasicFrom(const GameObjectBasic& source);

    char* automatonName = nullptr;
    // Prefix of the node of a mount's or holder's model at which the object sits.
    char* seatNodeName = nullptr;
    WordArray automatonIds = {nullptr, 0};
    std::int32_t scriptValue = 0;
    char* automatonProfileName = nullptr;
    std::int32_t damageKind = 0;
    Color_ color;
    std::int32_t damage = 0;
    std::int32_t value12 = 0;
    std::int32_t value13 = 0;
    std::int32_t noShadow = 0;
    // The designer's flags word (the object's initial flags).
    std::uint32_t flags = 0;
    float* lodDistances = nullptr;
    std::int32_t lodDistanceCount = 0;
    std::int32_t targetListLoops = 0;
    std::int32_t modelResourceId = 0;
    std::int32_t value19 = 0;
    char* nodeName = nullptr;
    // Values 21 to 24 at [0] to [3]: the muzzle light's colour (21 to 23) and
    // the muzzle flash's roll jitter (24).
    std::int32_t values21To24[4] = {};
    std::int32_t physicsResourceId = 0;
    SVector3_ position;
    SVector3_ rotation;
    SVector3_ scale;
    WordArray slaveAutomatonIds = {nullptr, 0};
    // The initial script target, also the link name that OfferLink matches.
    char* initialTargetName = nullptr;
    std::int32_t value31 = 0;
    std::int32_t value32 = 0;
};

} // namespace Structs
