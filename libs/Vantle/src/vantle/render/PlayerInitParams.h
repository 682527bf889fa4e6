#pragma once

#include <cstdint>

namespace zanith {
namespace video {
class IRenderTarget;
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace zanith

namespace vantle {

class HostInterface;

// What the host starts the player with (vantle::init) and makes further
// player contexts from (vantle::createPlayerContext). The host owns it.
struct PlayerInitParams
{
    // The renderer draws through it; every context keeps it.
    zanith::video::IVideoDriver* videoDriver = nullptr;
    // Read by the renderer only.
    zanith::video::IRenderTarget* tileRenderTarget = nullptr;
    zanith::video::ITexture* tileTexture = nullptr;
    std::int32_t tileColumns = 1;
    std::int32_t tileRows = 1;
    zanith::video::IRenderTarget* extraRenderTarget = nullptr;
    zanith::video::ITexture* extraTexture = nullptr;
    // The host's; the player does not read them.
    std::int32_t reserved[2] = {1, 1};
    // Not owned; null gives the base host interface.
    HostInterface* hostInterface = nullptr;
    // The FreeType provider's alpha cache is made only when both are positive.
    std::int32_t alphaCacheWidth = 0;
    std::int32_t alphaCacheHeight = 0;
    // The bitmap provider's RGBA cache likewise.
    std::int32_t rgbaCacheWidth = 0;
    std::int32_t rgbaCacheHeight = 0;
    float glyphScale = 1.0f;
};

} // namespace vantle
