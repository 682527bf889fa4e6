/*
 * Alternates two kinds of selector over one shared file position, so a record is read from where
 * the previous one left off, and traps when a chosen level is not below the selector's level
 * count.
 */
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/scene/CProjectionBasedLODSelector.h"
#include "zanith/scene/CRangedBasedLODSelector.h"
#include "zanith/scene/ICameraSceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>

// Reads level-of-detail selector records one after the other, as model files
// hold them, and lets each selector choose a level without a camera.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The size is cast to a signed 32-bit value below, which could not hold more.
    if (size > 0x7FFFFFFF)
        return 0;
    boost::intrusive_ptr<zanith::io::CMemoryReadFile> file(
        new zanith::io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "records", false));
    const zanith::core::aabbox3df box(0, 0, 0, 1, 1, 1);
    for (int i = 0; i < 64; ++i) {
        zanith::scene::CProjectionBasedLODSelector projection;
        zanith::scene::CRangedBasedLODSelector ranged;
        zanith::scene::ILODSelector& selector = (i & 1) ? static_cast<zanith::scene::ILODSelector&>(ranged)
                                                        : static_cast<zanith::scene::ILODSelector&>(projection);
        // The kind follows the loop index, not the data, and the first refused record ends the
        // input.
        if (!selector.readRecord(file.get()))
            break;
        for (std::uint32_t current : {0u, 1u, 0xFFFFFFFFu})
            if (selector.selectLevel(nullptr, box, current, 10.0f) >= selector.getLevelCount())
                __builtin_trap();
    }
    return 0;
}
