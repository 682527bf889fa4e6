#pragma once

#include "vantle/script/ASObject.h"

#include <cstdint>

namespace vantle {

class String;

// A script FrameLabel: a 0-based frame and the player's permanent copy of
// its name.
class ASFrameLabel : public ASObject
{
public:
    ASFrameLabel(Player* player, std::int32_t frame, const String& name);
    bool is(int classId) const override;
    std::int32_t getFrame() const { return m_frame; }
    // Null when the player was gone at construction.
    const String* getName() const { return m_name; }

private:
    std::int32_t m_frame;
    const String* m_name = nullptr;
};

} // namespace vantle
