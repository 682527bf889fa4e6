#pragma once

#include <cstdint>

#include "zanith/IUserData.h"

namespace zanith::scene {
class ISceneNode;
}

// Stand-in for the game's per-material user data until the rendering
// extensions build it: a counted block of 32-bit words that a scene walk may
// write at a byte offset. Offsets are checked: a word goes only inside the
// block and on a word boundary.
class CustomMaterialUserData : public zanith::IUserData
{
public:
    static constexpr std::uint32_t kBlockBytes = 256;

    void grab() override { ++m_count; }
    void drop() override
    {
        if (--m_count == 0)
            delete this;
    }

    // False, writing nothing, for an offset outside the block or off a word boundary.
    bool SetWordAt(std::uint32_t byteOffset, std::uint32_t value);
    // 0 for such an offset.
    std::uint32_t GetWordAt(std::uint32_t byteOffset) const;
    // A node reference at a word's offset (the irradiance centre), kept
    // beside the words: an address does not fit a 32-bit word. Same checks.
    bool SetNodeAt(std::uint32_t byteOffset, zanith::scene::ISceneNode* node);
    zanith::scene::ISceneNode* GetNodeAt(std::uint32_t byteOffset) const;

private:
    std::int32_t m_count = 0;
    std::uint32_t m_words[kBlockBytes / 4] = {};
    zanith::scene::ISceneNode* m_nodes[kBlockBytes / 4] = {};
};
