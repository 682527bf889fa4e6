#pragma once

#include "support/CountingBitmapInfo.h"

#include "vantle/render/BitmapInfo.h"
#include "vantle/render/RenderHandler.h"

namespace vantle_bench {

// A renderer that draws nothing and answers bitmaps that hold their pixels
// in memory, installed while it lives: the player's own work is what a case
// times, not a GPU's.
class SilentRenderer : public vantle::RenderHandler
{
public:
    SilentRenderer() : m_previous(vantle::s_render_handler) { vantle::s_render_handler = this; }
    ~SilentRenderer() override { vantle::s_render_handler = m_previous; }
    SilentRenderer(const SilentRenderer&) = delete;
    SilentRenderer& operator=(const SilentRenderer&) = delete;

    vantle::BitmapInfo* createBitmapInfo(const vantle::BitmapInfo::Params& params) override
    {
        return new vantle_test::CountingBitmapInfo(params);
    }
    void flush() override {}
    void beginSubmitMask() override {}
    void endSubmitMask() override {}
    void disableMask() override {}

private:
    vantle::RenderHandler* m_previous;
};

} // namespace vantle_bench
