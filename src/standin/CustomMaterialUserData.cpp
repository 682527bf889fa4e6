/*
 * Reads and writes a material's word and node slots by byte offset, both arrays sharing the same
 * index and checks.
 */
#include "standin/CustomMaterialUserData.h"

bool CustomMaterialUserData::SetWordAt(std::uint32_t byteOffset, std::uint32_t value)
{
    // Offset 252 is the last one accepted and maps to index 63; 254 fails the alignment test and
    // 256 the range test.
    if (byteOffset % 4 != 0 || byteOffset >= kBlockBytes)
        return false;
    m_words[byteOffset / 4] = value;
    return true;
}

std::uint32_t CustomMaterialUserData::GetWordAt(std::uint32_t byteOffset) const
{
    return byteOffset % 4 == 0 && byteOffset < kBlockBytes ? m_words[byteOffset / 4] : 0;
}

bool CustomMaterialUserData::SetNodeAt(std::uint32_t byteOffset, zanith::scene::ISceneNode* node)
{
    if (byteOffset % 4 != 0 || byteOffset >= kBlockBytes)
        return false;
    m_nodes[byteOffset / 4] = node;
    return true;
}

zanith::scene::ISceneNode* CustomMaterialUserData::GetNodeAt(std::uint32_t byteOffset) const
{
    return byteOffset % 4 == 0 && byteOffset < kBlockBytes ? m_nodes[byteOffset / 4] : nullptr;
}
