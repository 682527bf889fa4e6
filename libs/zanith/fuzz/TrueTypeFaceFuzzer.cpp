// Loads a TrueType face from arbitrary bytes through an open memory file, as
// the environment's read-file form does, attaches a font at a size taken from
// the first byte, then measures and draws a mixed text with whatever glyphs
// FreeType made, through the texture manager of the recording driver.

#include "GuiRig.h"

#include "zanith/gui/CGUITTFace.h"
#include "zanith/gui/CGUITTFont.h"
#include "zanith/io/CMemoryReadFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    // Kept for the whole run; its folder goes with it at exit.
    static test::GuiRig rig(320, 240);
    if (size < 2 || size > (4u << 20))
        return 0;
    const std::uint32_t pixels = 1u + data[0] % 64u;
    rig.driver->quads.clear();
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, data + 1, static_cast<std::int32_t>(size - 1), "face.ttf", false);
    boost::intrusive_ptr<gui::CGUITTFace> face(new gui::CGUITTFace());
    if (!face->loadFromReadFile(file))
        return 0;
    boost::intrusive_ptr<gui::CGUITTFont> font(new gui::CGUITTFont(rig.driver));
    if (!font->attach(face, pixels, 0, video::SColor(0)))
        return 0;
    const wchar_t* const text = L"Ag \xE9\x20AC\x2003\x01\xFFFF";
    font->getDimension(text);
    font->getCharacterFromPos(text, 20);
    font->draw(text, core::recti(0, 0, 320, 240), video::SColor(0xFFFFFFFF), true, true, nullptr);
    font->setGlyphOptions(0.05f, video::SColor(0xFF000000));
    font->drawUtf8("Hg\xC3\xA9\xE2\x82", core::recti(0, 0, 320, 240), video::SColor(0x80FFFFFF), false, false,
                   nullptr);
    return 0;
}
