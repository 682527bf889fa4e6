// Builds a font image from arbitrary bytes (width and height up to 256, a
// pixel format, then the pixels) and scans it for corner-pixel glyph boxes,
// then measures and draws text with the glyphs found.

#include "GuiRig.h"

#include "zanith/gui/CGUIFont.h"
#include "zanith/video/image/CImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    static test::GuiRig rig(320, 240);
    if (size < 3)
        return 0;
    // The formats the reader knows, and two it refuses.
    const video::E_PIXEL_FORMAT formats[] = {video::EPF_R5G5B5A1, video::EPF_R5G6B5,   video::EPF_A1R5G5B5,
                                             video::EPF_A8R8G8B8, video::EPF_B8G8R8A8, video::EPF_R8G8B8A8,
                                             video::EPF_R8G8B8,   video::EPF_A4R4G4B4, video::EPF_L8};
    const std::uint32_t width = data[0] + 1u;
    const std::uint32_t height = data[1] + 1u;
    const video::E_PIXEL_FORMAT format = formats[data[2] % (sizeof formats / sizeof formats[0])];
    boost::intrusive_ptr<video::CImage> image(new video::CImage(format, video::CImage::Size(width, height)));
    if (!image->getData())
        return 0;
    const std::size_t pixels = std::min<std::size_t>(size - 3, image->getDataSize());
    std::memcpy(image->getData(), data + 3, pixels);

    rig.driver->quads.clear();
    boost::intrusive_ptr<gui::CGUIEnvironment> environment(
        new gui::CGUIEnvironment(rig.fileSystem, rig.driver, nullptr));
    gui::CGUIFont font(environment.get(), "fuzz");
    if (!font.loadTexture(image, "fuzz"))
        return 0;
    const wchar_t* const texts[] = {L" !\"#", L"0123\n456", L"\x100"};
    for (const wchar_t* text : texts) {
        const core::dimension2d<std::uint32_t> measured = font.getDimension(text);
        if (measured.Height < static_cast<std::uint32_t>(font.getMaxHeight()))
            __builtin_trap();
        font.draw(text, core::recti(0, 0, 320, 240), video::SColor(0xFFFFFFFF), true, false, nullptr);
    }
    return 0;
}
