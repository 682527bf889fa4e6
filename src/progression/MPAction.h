#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A multiplayer action that earns a reward in a match: what it pays, the
// text the HUD shows for it and the title under which the profile counts it.
class MPAction : public Record
{
public:
    // Five fields, one of them a string.
    static constexpr std::int32_t kMinBytes = 5 * 4;

    ~MPAction() override;
    bool Read(RecordReader& in) override;

    // Credits added each time the action is awarded.
    std::int32_t credits = 0;
    // Localised string id of the action's name; -1: no message.
    std::int32_t text = 0;
    // Handed with the text to the HUD's experience message.
    std::int32_t hudValue = 0;
    // The member name in the profile's "Actions" object; null when empty.
    char* profileTitle = nullptr;
    // Experience added each time the action is awarded.
    std::int32_t xp = 0;
};

} // namespace Structs
