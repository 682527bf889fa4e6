/*
 * Passes a mesh's render transformation to the driver and packs the per-buffer flags 32 to a word.
 */
#include "zanith/collada/IMesh.h"

#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace collada {

void IMesh::setTransform(video::IVideoDriver* driver, const core::CMatrix4& absolute, const core::aabbox3df& worldBox)
{
    if (driver)
        driver->setTransformWithBounds(video::ETS_WORLD, getRenderTransformation(absolute), worldBox);
}

void IMesh::setBufferFlag(std::uint32_t buffer, bool value)
{
    const std::size_t word = buffer / 32;
    if (word >= m_bufferFlags.size()) {
        // Absent words read as clear, so only setting a flag grows the list. Buffer 35 uses bit 3
        // of word 1.
        if (!value)
            return;
        m_bufferFlags.resize(word + 1, 0);
    }
    const std::uint32_t bit = 1u << (buffer % 32);
    if (value)
        m_bufferFlags[word] |= bit;
    else
        m_bufferFlags[word] &= ~bit;
}

} // namespace collada
} // namespace zanith
