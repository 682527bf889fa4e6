/*
 * Tests bitmap fonts from two sources, XML glyph tables and images whose marker pixels outline the
 * glyphs, and then the environment's font cache. The fixture writes an XML file into the rig's
 * folder, registers its texture with the driver and loads the font through the environment.
 * Drawing ends in a recording driver, whose quads are compared with hand-computed rectangles. A
 * RecordingLogger has to exist before the action whose lines it should catch, so loops create a
 * new one for each case. The cache tests build their own rig, or an environment without a driver.
 */
#include "GuiFontImages.h"
#include "GuiRig.h"
#include "RecordingLogger.h"

#include "zanith/gui/BuiltInFontData.h"
#include "zanith/gui/CGUIFont.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zanith {
namespace test {
namespace {

using video::CImage;

bool logged(const RecordingLogger& log, const std::string& text, std::int32_t level = 3)
{
    // Matches the start of a line only, so callers can leave out details that follow the fixed
    // text. The level has to match too.
    return std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& line) {
        return line.first.compare(0, text.size(), text) == 0 && line.second == level;
    });
}

std::string dump(const RecordingLogger& log)
{
    // Joins the recorded lines, for use in failure messages.
    std::string all;
    for (const auto& line : log.lines)
        all += line.first + "\n";
    return all;
}

// A font XML file over one texture: space 4 wide, "a" 6 wide with one pixel
// before and two after, "b" 8, "c" 3, "d" 5, "x" and "y" 4; lines 10 high.
const char* const GlyphsXML = R"(<?xml version="1.0"?>
<font type="bitmap">
  <Texture index="0" filename="glyphs.tex" hasAlpha="true" />
  <c c=" " r="0,0,4,10" />
  <c c="a" r="4,0,10,10" u="1" o="2" />
  <c c="b" r="10, 0, 18, 8" />
  <c c="c" r="18,0,21,10" />
  <c c="d" r="21,0,26,10" />
  <c c="x" r="26,0,30,10" />
  <c c="y" r="30,0,34,10" />
  <c c="q" r=" 5,6,7,8" />
  <c c="a" r="40,0,41,1" />
  <c r="50,0,51,1" />
</font>
)";

struct GUIBitmapFontTest : ::testing::Test
{
    // The font file fonts/<name> with its texture fonts/glyphs.tex.
    boost::intrusive_ptr<gui::IGUIFont> loadXML(const std::string& name, const std::string& content)
    {
        // None of these results is checked, so a second call within one test goes on with the
        // folder that is already there.
        rig.folder.write("fonts", "");
        std::remove(rig.folder.path("fonts").c_str());
        mkdir(rig.folder.path("fonts").c_str(), 0755);
        rig.folder.write("fonts/" + name, content);
        boost::intrusive_ptr<CImage> image(new CImage(video::EPF_A8R8G8B8, CImage::Size(64, 64)));
        // The texture is registered under the normalised name before the font is loaded. The
        // font's lookup of glyphs.tex beside its own file then finds it, though no such file is
        // written to disk.
        video::CTextureManager* textures = rig.driver->getTextureManager();
        glyphTexture = textures->addTexture(textures->normalizeTextureName("fonts/glyphs.tex").c_str(), image, true, 0)
                           .first;
        return rig.environment->getFont(("fonts/" + name).c_str());
    }

    gui::CGUIFont* bitmap(const boost::intrusive_ptr<gui::IGUIFont>& font)
    {
        return static_cast<gui::CGUIFont*>(font.get());
    }

    // Destinations and sources of the glyphs drawn by the call.
    template <class Draw>
    std::vector<GuiRecordingDriver::SQuad> drawn(const Draw& draw)
    {
        // Quads left from earlier calls would otherwise be counted. The result is returned as a
        // copy, so it survives the next clear.
        rig.driver->quads.clear();
        draw();
        return rig.driver->quads;
    }

    // Declared before the texture and so destroyed after it: glyphTexture drops its reference
    // while the rig still exists.
    GuiRig rig;
    boost::intrusive_ptr<video::ITexture> glyphTexture;
};

TEST_F(GUIBitmapFontTest, XMLGlyphsMeasure)
{
    RecordingLogger log;
    const boost::intrusive_ptr<gui::IGUIFont> font = loadXML("test.xml", GlyphsXML);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), 0);
    // The glyph without a character is skipped with a line.
    EXPECT_TRUE(logged(log, "A glyph of the font file has no character or no rectangle"));

    using Size = core::dimension2d<std::uint32_t>;
    // Even an empty text is one line high.
    EXPECT_EQ(font->getDimension(L""), Size(0, 10));
    // The first line is a = 1 + 6 + 2 = 9 plus b = 8, so 17; the second is 3 + 5 = 8. The wider
    // one counts, and the pair \r\n is a single break, giving two lines of 10.
    EXPECT_EQ(font->getDimension(L"ab\r\ncd"), Size(17, 20));
    // A lone \r breaks the line as well, so there are three lines, 9, 8 and 3 wide.
    EXPECT_EQ(font->getDimension(L"a\rb\nc"), Size(9, 30));
    // Missing characters measure as the space.
    EXPECT_EQ(font->getDimension(L"Z"), Size(4, 10));
    // A repeated character keeps its first glyph.
    EXPECT_EQ(font->getDimension(L"a"), Size(9, 10));
    font->setKerningWidth(1);
    // The kerning is added once for each character, the last included: 17 + 2.
    EXPECT_EQ(font->getDimension(L"ab\r\ncd"), Size(19, 20));
    // The set kerning of 1, the two pixels after the first a, and the one pixel before the second.
    EXPECT_EQ(font->getKerningWidth(L"a", L"a"), 1 + 2 + 1);

    EXPECT_EQ(font->getCharacterFromPos(L"ab", 0), 0);
    // The a covers the first 9 pixels, so position 10 falls in the b.
    EXPECT_EQ(font->getCharacterFromPos(L"ab", 10), 1);
    // The kerning set above does not count here: the text ends at 17, so 18 is past it, although
    // getDimension would now measure 19.
    EXPECT_EQ(font->getCharacterFromPos(L"ab", 18), -1);
    EXPECT_EQ(font->getCharacterFromPos(L"", 0), -1);

    // A rectangle text that starts with a space reads its first number as 0.
    const gui::IGUISpriteBankPtr bank = static_cast<gui::IGUIFontBitmap*>(font.get())->getSpriteBank();
    const wchar_t q = L'q';
    const std::uint32_t sprite = static_cast<gui::IGUIFontBitmap*>(font.get())->getSpriteNoFromChar(&q);
    // The source text was 5,6,7,8. With 0 read first, the other numbers move along one place and
    // the 8 is dropped.
    EXPECT_EQ(bank->getPositions().at(bank->getSprites().at(sprite).Frames.at(0).rectNumber),
              core::recti(0, 5, 6, 7));
}

TEST_F(GUIBitmapFontTest, XMLGlyphsDraw)
{
    const boost::intrusive_ptr<gui::IGUIFont> font = loadXML("test.xml", GlyphsXML);
    ASSERT_NE(font, nullptr);
    const video::SColor text(1, 2, 3, 255);
    // The box is 200 by 100, and the positions below are worked out from it.
    const core::recti box(100, 50, 300, 150);

    auto lines = drawn([&] { font->draw(L"x\ny", box, text, false, false, nullptr); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].destination, core::recti(100, 50, 104, 60));
    EXPECT_EQ(lines[0].source, core::recti(26, 0, 30, 10));
    EXPECT_EQ(lines[1].destination, core::recti(100, 60, 104, 70));
    EXPECT_EQ(lines[1].source, core::recti(30, 0, 34, 10));
    EXPECT_EQ(lines[0].colors[0], text);

    // Centred, every line starts where the widest line starts.
    auto centred = drawn([&] { font->draw(L"ab\r\nc", box, text, true, true, nullptr); });
    ASSERT_EQ(centred.size(), 3u);
    // The text is 17 wide and 20 high, so it starts at (200 - 17) / 2 = 91, rounded down, and (100
    // - 20) / 2 = 40. The a is moved one more pixel by the space before it.
    EXPECT_EQ(centred[0].destination.UpperLeftCorner, core::vector2di(100 + 91 + 1, 50 + 40));
    EXPECT_EQ(centred[1].destination.UpperLeftCorner, core::vector2di(100 + 91 + 9, 50 + 40));
    // Centred by itself, the 3 pixel wide c would start at 98. It starts at 91 instead, with no
    // pixel before it.
    EXPECT_EQ(centred[2].destination.UpperLeftCorner, core::vector2di(100 + 91, 50 + 50));

    auto missing = drawn([&] { font->draw(L"Z", box, text, false, false, nullptr); });
    ASSERT_EQ(missing.size(), 1u);
    // This is the rectangle of the space, which stands in for the missing character.
    EXPECT_EQ(missing[0].source, core::recti(0, 0, 4, 10));

    const core::recti away(0, 0, 50, 50);
    // The clip ends at x = 50 and the text begins at 100, so no quad reaches the driver.
    EXPECT_TRUE(drawn([&] { font->draw(L"ab", box, text, false, false, &away); }).empty());
    const core::recti part(0, 0, 103, 55);
    auto clipped = drawn([&] { font->draw(L"ab", box, text, false, false, &part); });
    // The b starts at 109, right of the clip's edge at 103, but is still submitted. The clip
    // travels with each quad and is left for the driver to apply.
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_TRUE(clipped[0].clipped);
    EXPECT_EQ(clipped[0].clip, part);
}

TEST_F(GUIBitmapFontTest, XMLTexturesThatDoNotLoadFailTheFont)
{
    const std::string head = "<font type=\"bitmap\">\n<Texture ";
    const std::string tail = " />\n<c c=\" \" r=\"0,0,4,10\" />\n</font>\n";
    // Each entry must fail the whole font, although fonts/glyphs.tex is registered. They cover an
    // absent file, paths that lead out of the font's folder, the indexes -1 and 256, and a texture
    // without a filename. The glyph line in the tail is valid, so the texture is the only cause.
    const char* const textures[] = {
        "index=\"0\" filename=\"absent.tex\"",    "index=\"0\" filename=\"../glyphs.tex\"",
        "index=\"0\" filename=\"/etc/glyphs.tex\"", "index=\"0\" filename=\"sub/../../glyphs.tex\"",
        "index=\"-1\" filename=\"glyphs.tex\"",   "index=\"256\" filename=\"glyphs.tex\"",
        "index=\"0\"",
    };
    const std::string workingDirectory = rig.fileSystem->getWorkingDirectory();
    int n = 0;
    for (const char* texture : textures) {
        // A fresh logger for each case, so the message of an earlier case cannot satisfy the
        // check.
        RecordingLogger log;
        EXPECT_EQ(loadXML("bad" + std::to_string(n++) + ".xml", head + texture + tail), nullptr) << texture;
        EXPECT_TRUE(logged(log, "Unable to load all textures in the font, aborting")) << texture;
    }
    // However a load fails, the working directory must be the one it started from.
    EXPECT_EQ(rig.fileSystem->getWorkingDirectory(), workingDirectory);
}

TEST_F(GUIBitmapFontTest, AFontWithoutGlyphsMeasuresAndDrawsNothing)
{
    const boost::intrusive_ptr<gui::IGUIFont> font = loadXML(
        "empty.xml", "<font type=\"bitmap\"><Texture index=\"0\" filename=\"glyphs.tex\" /></font>");
    ASSERT_NE(font, nullptr);
    // There is no space glyph to stand in for missing characters here, and no line height either,
    // so even two lines measure nothing.
    EXPECT_EQ(font->getDimension(L"abc\nd"), (core::dimension2d<std::uint32_t>(0, 0)));
    EXPECT_EQ(font->getCharacterFromPos(L"abc", 1), -1);
    EXPECT_TRUE(drawn([&] { font->draw(L"abc", core::recti(0, 0, 100, 100), video::SColor(0xFFFFFFFF), true, true,
                                       nullptr); })
                    .empty());
}

TEST_F(GUIBitmapFontTest, CornerPixelImagesOfEachFormat)
{
    // The U and L at the start of the top row set the marker colours, and that U also opens the
    // first box. Each further U is the upper-left corner of a box. The L pixels in the last row,
    // at columns 2, 7 and 12, close the boxes in turn.
    const std::vector<std::string> art = {
        "UL.U.....U...",
        "...#.##...#..",
        ".#..#..#.#.#.",
        "..L....L....L",
    };
    for (video::E_PIXEL_FORMAT format : {video::EPF_R5G5B5A1, video::EPF_A8R8G8B8, video::EPF_B8G8R8A8,
                                         video::EPF_R8G8B8A8, video::EPF_R5G6B5, video::EPF_A1R5G5B5}) {
        SCOPED_TRACE(format);
        RecordingLogger log;
        gui::CGUIFont font(rig.environment.get(), ("corner" + std::to_string(format)).c_str());
        const boost::intrusive_ptr<CImage> image = makeFontImage(format, art);
        ASSERT_TRUE(font.loadTexture(image, "corner")) << dump(log);
        EXPECT_FALSE(logged(log, "Either no upper or lower corner pixels"));
        EXPECT_FALSE(logged(log, "The amount of upper corner pixels"));

        const gui::IGUISpriteBankPtr bank = font.getSpriteBank();
        // The closing marker lies just outside its box: U at (3,0) and L at (7,3) give 3,0,7,3,
        // which is 4 wide and 3 high.
        const std::vector<core::recti> boxes = {{0, 0, 2, 3}, {3, 0, 7, 3}, {9, 0, 12, 3}};
        EXPECT_EQ(bank->getPositions(), boxes);
        ASSERT_EQ(font.getAreas().size(), 3u);
        EXPECT_EQ(font.getAreas()[1].width, 4);
        EXPECT_EQ(font.getAreas()[2].spriteno, 2u);
        EXPECT_EQ(font.getAreaFromCharacter(L' '), 0u);
        // Characters are numbered from the space, 32, so the quotation mark, 34, is the third box.
        // The next one, 35, has no box and falls back to the space.
        EXPECT_EQ(font.getAreaFromCharacter(L'"'), 2u);
        EXPECT_EQ(font.getAreaFromCharacter(L'#'), 0u);
        EXPECT_EQ(font.getMaxHeight(), 3);
        EXPECT_EQ(bank->getTextureCount(), 1u);

        // Formats the reader cannot scan are converted; the image scanned in
        // place is the same one otherwise.
        if (format == video::EPF_R5G6B5 || format == video::EPF_A1R5G5B5)
            continue;
        // The scan clears the markers and the background to 0 in the image itself and leaves only
        // the glyph pixels coloured.
        const std::uint32_t glyph = fontImageColours(format).glyph;
        for (std::uint32_t y = 0; y < art.size(); ++y)
            for (std::uint32_t x = 0; x < art[y].size(); ++x)
                EXPECT_EQ(fontImagePixel(*image, x, y), art[y][x] == '#' ? glyph : 0u) << x << ", " << y;
    }
}

TEST_F(GUIBitmapFontTest, CornerPixelImageErrors)
{
    const std::string none = "Either no upper or lower corner pixels in the font file.";
    const std::string unequal = "The amount of upper corner pixels and the lower corner pixels is not equal";
    struct Case
    {
        const char* what;
        video::E_PIXEL_FORMAT format;
        std::vector<std::string> art;
        // Whether the font still loads. A surplus of upper-left markers is only reported, while
        // the other cases also make the load fail.
        bool loads;
        std::string message;
    };
    // In the first case one U opens a box and the L at (2,1) closes it, so the L at (3,2) has
    // nothing to close. In the third, two boxes are opened and only one is closed.
    const Case cases[] = {
        {"a lower-right marker without a box", video::EPF_A8R8G8B8, {"UL...", "..L..", "...L."}, false, none},
        {"no lower-right marker", video::EPF_A8R8G8B8, {"UL.U.", "....."}, false, none},
        {"more upper-left markers", video::EPF_R5G5B5A1, {"UL.U..", "..L..."}, true, unequal},
        {"a format without a reader", video::EPF_A4R4G4B4, {"UL...", "..L.."}, false,
         "CGUIFont::loadTexture : unsupported image type"},
        {"too narrow for the marker colours", video::EPF_A8R8G8B8, {"UL", ".."}, false, none},
    };
    int n = 0;
    for (const Case& c : cases) {
        RecordingLogger log;
        gui::CGUIFont font(rig.environment.get(), ("error" + std::to_string(n++)).c_str());
        EXPECT_EQ(font.loadTexture(makeFontImage(c.format, c.art), "error"), c.loads) << c.what << dump(log);
        // Checked for the case that loads as well, since it has to report its unequal markers.
        EXPECT_TRUE(logged(log, c.message)) << c.what;
    }
}

TEST(GUIFontCacheTest, FontsAreLoadedOnceByLowerCasedName)
{
    GuiRig rig;
    gui::IGUIEnvironment& env = *rig.environment;
    const boost::intrusive_ptr<gui::IGUIFont> builtIn = env.getBuiltInFont();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->getType(), 0);
    // The icon glyphs are the skin's sprites 225 to 246.
    const gui::IGUISpriteBankPtr icons = static_cast<gui::IGUIFontBitmap*>(builtIn.get())->getSpriteBank();
    // Sprites 0 to 246 make 247. The skin draws its icons from this same bank, so its sprite
    // numbers depend on the order in which the built-in font's boxes are found.
    EXPECT_EQ(icons->getSprites().size(), 247u);
    EXPECT_EQ(env.getSkin()->getSpriteBank(), icons);
    EXPECT_EQ(env.getSkin()->getFont(), builtIn);

    std::vector<boost::intrusive_ptr<gui::IGUIFont>> fonts;
    RecordingLogger log;
    // The names come in neither alphabetical nor lower-case order. The built-in font is looked up
    // again after each one, because a new entry must not displace an older one in the cache.
    for (const char* name : {"Zeta.bmp", "0digit.bmp", "alpha.bmp", "Beta.bmp"}) {
        io::IReadFilePtr image;
        io::createMemoryReadFile(image, gui::BuiltInFontData, static_cast<std::int32_t>(gui::BuiltInFontDataSize),
                                 name, false);
        std::vector<std::uint8_t> bytes(gui::BuiltInFontData, gui::BuiltInFontData + gui::BuiltInFontDataSize);
        // Built from a range, so a zero byte in the image does not cut the content short.
        rig.folder.write(name, std::string(bytes.begin(), bytes.end()));
        fonts.push_back(env.getFont(name));
        ASSERT_NE(fonts.back(), nullptr) << name << dump(log);
        EXPECT_EQ(env.getBuiltInFont(), builtIn) << name;
    }
    // Comparing pointers shows that the cached font is returned and not a second one with the same
    // content.
    EXPECT_EQ(env.getFont("zeta.BMP"), fonts[0]);
    EXPECT_EQ(env.getFont("ALPHA.bmp"), fonts[2]);
    EXPECT_EQ(env.getFont("Beta.bmp"), fonts[3]);

    // An open file is kept under the name it reports, as it is.
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, gui::BuiltInFontData, static_cast<std::int32_t>(gui::BuiltInFontDataSize),
                             "Memory.BMP", false);
    const boost::intrusive_ptr<gui::IGUIFont> opened = env.getFont(file);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(env.getFont(file), opened);
    // Names passed as text are lowered before the lookup, so they cannot match the key Memory.BMP.
    EXPECT_NE(env.getFont("memory.bmp"), opened);

    // The second call must fail with its own line, so a failed load is not remembered. The message
    // shows the lowered name.
    for (int call = 0; call < 2; ++call) {
        RecordingLogger log;
        EXPECT_EQ(env.getFont("Missing/Font.XML"), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, "Could not load font because the file does not exist: missing/font.xml");
        EXPECT_EQ(log.lines[0].second, 3);
    }
}

TEST(GUIFontCacheTest, BuiltInFontLoadSwitchesFeatureOffAndBack)
{
    GuiRig rig;
    rig.driver->setFeatureEnabled(0x40, true);
    ASSERT_TRUE(rig.driver->isFeatureEnabled(0x40));
    // Drops the enable call made just above, so that it cannot pass for the one the font load has
    // to make.
    rig.driver->calls.clear();
    // The constructor loads the built-in font, so a second environment on the same driver repeats
    // the load with the feature on.
    boost::intrusive_ptr<gui::CGUIEnvironment> env(new gui::CGUIEnvironment(rig.fileSystem, rig.driver, nullptr));
    ASSERT_NE(env->getBuiltInFont(), nullptr);
    EXPECT_TRUE(rig.driver->isFeatureEnabled(0x40));
    const auto& calls = rig.driver->calls;
    // The driver records the feature in decimal, so 0x40 appears as 64.
    const auto off = std::find(calls.begin(), calls.end(), "disable 64");
    ASSERT_NE(off, calls.end());
    // The search starts at the disable call, so only an enable that follows it counts.
    EXPECT_NE(std::find(off, calls.end(), "enable 64"), calls.end());
}

TEST(GUIFontCacheTest, WithoutTheBuiltInFontSkinsHaveNoFontAndNoIcons)
{
    RecordingLogger log;
    // With neither a file system nor a driver the font cannot load, but the constructor still
    // finishes and reports the failure. The logger has to be in place before it runs.
    boost::intrusive_ptr<gui::CGUIEnvironment> env(new gui::CGUIEnvironment(nullptr, nullptr, nullptr));
    EXPECT_TRUE(logged(log, "Error: Could not load built-in Font. Did you compile without the BMP loader?"));
    EXPECT_EQ(env->getBuiltInFont(), nullptr);
    const gui::IGUISkinPtr skin = env->createSkin(gui::EGST_WINDOWS_CLASSIC);
    // A skin takes its font and icons from the built-in font, so without that font both stay null
    // and callers must expect it.
    EXPECT_EQ(skin->getFont(), nullptr);
    EXPECT_EQ(skin->getSpriteBank(), nullptr);
}

} // namespace
} // namespace test
} // namespace zanith
