#pragma once

#include "zanith/video/CPrimitiveStream.h"

// What a full-screen pass draws of its quad: one triangle strip of four
// vertices without indices.
inline zanith::video::CPrimitiveStream QuadStrip()
{
    zanith::video::CPrimitiveStream strip;
    strip.IndexType = zanith::video::EIT_NONE;
    strip.PrimitiveType = zanith::video::EPT_TRIANGLE_STRIP;
    strip.IndexCount = 4;
    strip.VertexStart = 0;
    strip.VertexEnd = 4;
    return strip;
}
