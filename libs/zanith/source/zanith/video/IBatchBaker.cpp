/*
 * Supplies the refusing defaults for baking static batches, so a baker overrides only what it
 * supports; returning owning pointers here relies on the complete types included below.
 */
#include "zanith/video/IBatchBaker.h"

#include "zanith/video/material/CMaterial.h"
#include "zanith/video/CVertexStreams.h"

namespace zanith::video {

bool IBatchBaker::canAppend(const SBatchSegment&, const SBatchSegment&, void*) { return false; }

boost::intrusive_ptr<CMaterial> IBatchBaker::getBakedMaterial(CMaterial*, std::uint8_t) { return nullptr; }

// Both pointers in the pair are null, so callers must test them before use.
std::pair<boost::intrusive_ptr<CVertexStreams>, boost::intrusive_ptr<SAttributeStreamMap>>
IBatchBaker::createVertexStreams()
{
    return {};
}

void IBatchBaker::setupAppendBuffer(scene::CAppendMeshBuffer&) {}

bool IBatchBaker::isCompatible(CMaterial*, std::uint8_t) { return false; }

bool IBatchBaker::areCompatible(CMaterial*, std::uint8_t, CMaterial*, std::uint8_t) { return false; }

} // namespace zanith::video
