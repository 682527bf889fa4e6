#pragma once

#include "vantle/script/ExecuteTag.h"

#include <cstdint>

namespace vantle {

class Stream;

// A RemoveObject (5) or RemoveObject2 (28) tag: takes the character at a
// depth out of the sprite that plays its frame.
class remove_object_2 : public ExecuteTag
{
public:
    void read(Stream* in, int tagType);

    void execute(Character* character) override;
    void executeState(Character* character) override;
    // Puts back what the earlier place tag at the depth placed.
    void executeStateReverse(Character* character, std::int32_t frame) override;
    bool isRemoveTag() const override { return true; }

    std::int32_t getRemovedDepth() const { return m_depth; }
    // -1 when the tag names none.
    std::int32_t getCharacterId() const { return m_id; }

private:
    std::int32_t m_depth = 0;
    std::int32_t m_id = -1;
};

} // namespace vantle
