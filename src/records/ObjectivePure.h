#pragma once

#include <cstdint>

class RecordReader;

namespace Structs {

// One record of the objectives file: a single objective (type 0) or, as
// ObjectiveListPure, a list (type 1) whose children and fail conditions
// follow it in the stream. Integers are 32-bit little-endian; strings are a
// 32-bit length and the bytes, length 0 standing for none (null here).
class ObjectivePure
{
public:
    enum Type : std::int32_t
    {
        kTypeObjective = 0,
        kTypeList = 1,
    };

    ObjectivePure() = default;
    virtual ~ObjectivePure();
    ObjectivePure(const ObjectivePure&) = delete;
    ObjectivePure& operator=(const ObjectivePure&) = delete;

    // Reads every field in file order; false (the reader bad) when the
    // record does not fit the bytes left.
    bool Read(RecordReader& in);

    std::int32_t type = kTypeObjective;
    char* name = nullptr;
    char** linkedObjectNames = nullptr;
    std::int32_t linkedObjectCount = 0;
    std::int32_t reserved20 = 0;
    std::int32_t labelId = 0;
    std::int32_t completion = 0;
    std::int32_t textId = 0;
    std::int32_t reserved36 = 0;
    std::int32_t showMarker = 0;
    std::int32_t reserved44 = 0;
    std::int32_t startSoundId = -1;
    char* targetName = nullptr;
    std::int32_t subTextId = -1;
    // The objective's marker: non-zero shows the distance in its text, and
    // fades it with distance; the object tied to the objective that offers
    // the HUD's action button beside the marker (null: none).
    std::int32_t showDistance = 0;
    std::int32_t fadeWithDistance = 0;
    char* markerLinkName = nullptr;
};

} // namespace Structs
