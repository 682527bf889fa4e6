#pragma once

// The 60-byte render-state record of a programmable pass in a scene database,
// as the database's effect reader turns it back into the engine's block.

#include "bsdb/ByteWriting.h"
#include "zanith/video/material/SRenderState.h"

namespace zanith {
namespace makedata {

bsdb::Bytes encodeRenderStates(const video::detail::renderpass::SRenderState& states);

} // namespace makedata
} // namespace zanith
