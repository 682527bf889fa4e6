// Reads a font XML file made from arbitrary bytes into a bitmap font as the
// environment does, over a folder that holds one texture ("glyphs.bmp"), then
// measures and draws text with whatever glyphs it made.

#include "GuiRig.h"

#include "zanith/gui/BuiltInFontData.h"
#include "zanith/gui/CGUIFont.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IZanithXMLReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    // Kept for the whole run; its folder goes with it at exit.
    static test::GuiRig rig(320, 240);
    static const bool textureWritten = [] {
        rig.folder.write("glyphs.bmp", std::string(reinterpret_cast<const char*>(gui::BuiltInFontData),
                                                   gui::BuiltInFontDataSize));
        return true;
    }();
    (void)textureWritten;
    if (size > (1u << 20))
        return 0;
    rig.driver->quads.clear();
    // A fresh environment, so that fonts and banks of earlier inputs go.
    boost::intrusive_ptr<gui::CGUIEnvironment> environment(
        new gui::CGUIEnvironment(rig.fileSystem, rig.driver, nullptr));
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, data, static_cast<std::int32_t>(size), "font.xml", false);
    io::IXMLReaderPtr reader = io::createXMLReader(file);
    if (!reader)
        return 0;
    boost::intrusive_ptr<gui::CGUIFont> font(new gui::CGUIFont(environment.get(), "font.xml"));
    if (!font->load(reader))
        return 0;
    const wchar_t* const texts[] = {L"", L"Ab\r\ncd\rx\ny", L"\x7f\x100\xffff", L" "};
    for (const wchar_t* text : texts) {
        const core::dimension2d<std::uint32_t> size2 = font->getDimension(text);
        const core::recti clip(0, 0, 100, 100);
        font->draw(text, core::recti(5, 5, 300, 200), video::SColor(0xFFFFFFFF), true, true, &clip);
        font->draw(text, core::recti(-5, -5, 3, 3), video::SColor(0xFFFFFFFF), false, false, nullptr);
        if (font->getCharacterFromPos(text, static_cast<std::int32_t>(size2.Width / 2)) < -1)
            __builtin_trap();
        font->getKerningWidth(text, text);
    }
    return 0;
}
