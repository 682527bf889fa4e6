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
    // The ids of the shader parameters the lighting writes, 0xFFFF where the
    // material's renderer has none of that name.
    static constexpr std::uint16_t kNoParameter = 0xFFFF;
    enum ParameterId { kIrradianceArray, kSpecDirection, kSpecIntensity, kParameterIdCount };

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

    std::uint16_t GetParameterId(ParameterId which) const { return m_parameterIds[which]; }
    void SetParameterId(ParameterId which, std::uint16_t id) { m_parameterIds[which] = id; }

private:
    std::int32_t m_count = 0;
    std::uint16_t m_parameterIds[kParameterIdCount] = {kNoParameter, kNoParameter, kNoParameter};
    std::uint32_t m_words[kBlockBytes / 4] = {};
    zanith::scene::ISceneNode* m_nodes[kBlockBytes / 4] = {};
};
