/*
 * Loads bitmap fonts and measures and draws text with them. Glyphs come either from XML, where
 * load walks the elements, or from an image, where readPositions finds the boxes by marker pixels
 * and loadTexture then makes the texture. Both routes fill the same tables: CharacterMap leads
 * from a character to an index in Areas, whose record holds the spacing and a sprite number, and
 * that sprite names a texture and a rectangle in SpriteBank. Both finish by choosing the fallback
 * glyph and the line height, which measuring and drawing depend on.
 */
#include "zanith/gui/CGUIFont.h"

#include "zanith/core/toNarrow.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/os/Printer.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zanith {
namespace gui {

namespace {

constexpr const char* TexturesFailed = "Unable to load all textures in the font, aborting";
// The driver feature that is off while the font's textures are made.
constexpr std::uint32_t TextureCreationFeature = 1;
constexpr std::uint32_t FirstImageCharacter = 32;

bool isLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Steps past the line break at text[i] (a carriage return and line feed
// count once); i is then on the break's last character.
void skipLineBreak(const wchar_t* text, std::size_t& i)
{
    // Reading text[i + 1] stays inside the string, since text[i] is not the terminator here. The
    // caller's own ++i then moves past the break.
    if (text[i] == L'\r' && text[i + 1] == L'\n')
        ++i;
}

// A run of decimal digits (0 when there is none; no sign), then any run of
// spaces and commas. Values past the integer range saturate.
std::int32_t readRectNumber(const wchar_t*& text)
{
    std::int64_t value = 0;
    while (*text >= L'0' && *text <= L'9') {
        // Clamping at every digit keeps value * 10 far inside 64 bits, however long the digit run
        // is.
        value = std::min<std::int64_t>(value * 10 + (*text - L'0'), std::numeric_limits<std::int32_t>::max());
        ++text;
    }
    // Eating the separators leaves text at the next number, so four calls in a row read "10, 20,
    // 18, 36" as 10, 20, 18 and 36. Any other character is not stepped over, so later calls stop
    // at it too and give 0.
    while (*text == L' ' || *text == L',')
        ++text;
    return static_cast<std::int32_t>(value);
}

// A texture name of a font file must stay inside the font's folder: no
// absolute names and no parent steps.
bool isContainedName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        // Compares whole path parts: "a/../b" is refused at its second part, while "a/..b" passes
        // because that part is longer than two dots.
        if (name.compare(start, stop - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::int32_t clampToInt(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// Without an environment the driver and the sprite bank stay null; every load then returns false
// and draw does nothing.
CGUIFont::CGUIFont(IGUIEnvironment* environment, const char* fileName)
    : Environment(environment), FileName(fileName ? fileName : "")
{
    if (Environment) {
        Driver = Environment->getVideoDriver();
        SpriteBank = Environment->addEmptySpriteBank(FileName.c_str());
    }
}

CGUIFont::~CGUIFont()
{
    // The bank goes first, so the textures it holds are let go while the font still holds the
    // driver.
    SpriteBank.reset();
    Driver.reset();
}

bool CGUIFont::load(const io::IXMLReaderPtr& reader)
{
    if (!SpriteBank || !reader)
        return false;
    while (reader->read()) {
        if (reader->getNodeType() != io::EXNT_ELEMENT)
            continue;
        const wchar_t* name = reader->getNodeName();
        if (std::wcscmp(name, L"Texture") == 0) {
            // A texture that fails ends the load, whereas a glyph that cannot be read is skipped
            // and the rest of the font goes on loading.
            if (!loadXMLTexture(reader))
                return false;
        } else if (std::wcscmp(name, L"c") == 0) {
            loadXMLGlyph(reader);
        }
    }
    // Has to wait until the loop is done, because the space may be any of the glyphs. In a font
    // without a space the value stays as it was, 0 for a fresh font, so unknown characters use the
    // first area.
    WrongCharacter = getAreaFromCharacter(L' ');
    setMaxHeight();
    return true;
}

bool CGUIFont::loadXMLTexture(const io::IXMLReaderPtr& reader)
{
    const wchar_t* fileAttribute = reader->getAttributeValue(L"filename");
    const std::string fileName = fileAttribute ? core::toNarrow(fileAttribute) : std::string();
    const std::int32_t index = reader->getAttributeValueAsInt(L"index");
    const wchar_t* hasAlpha = reader->getAttributeValue(L"hasAlpha");
    // The upper limit also bounds the padding loop below, which adds a slot for each missing
    // index.
    if (index < 0 || index > MaxTextureIndex || !isContainedName(fileName)) {
        os::Printer::log(TexturesFailed, fileName.c_str(), 3);
        return false;
    }

    const auto slot = static_cast<std::uint32_t>(index);
    // Elements may come in any index order, so gaps are filled with null textures: index 2 in an
    // empty bank adds slots 0, 1 and 2, and only slot 2 is set below.
    while (SpriteBank->getTextureCount() < slot + 1)
        SpriteBank->addTexture(nullptr);

    // Texture names are relative to the font file's folder.
    std::string path = fileName;
    if (io::IFileSystem* fileSystem = Environment ? Environment->getFileSystem() : nullptr) {
        const std::string folder = fileSystem->getFileDir(FileName);
        if (folder != ".")
            path = folder + "/" + fileName;
    }
    video::CTextureManager* textures = Driver ? Driver->getTextureManager() : nullptr;
    {
        // The guard lives only in this inner block, so the feature is off just while the texture
        // is made.
        video::SScopedDriverFeature feature(Driver.get(), TextureCreationFeature, false);
        boost::intrusive_ptr<video::ITexture> texture = textures ? textures->getTexture(path.c_str(), nullptr) : nullptr;
        if (texture) {
            texture->setMinFilter(0);
            texture->setMagFilter(0);
        }
        SpriteBank->setTexture(slot, texture);
    }
    const boost::intrusive_ptr<video::ITexture> texture = SpriteBank->getTexture(slot);
    if (!texture) {
        os::Printer::log(TexturesFailed, path.c_str(), 3);
        return false;
    }
    // Only the exact value "false" asks for a colour key, taken at pixel 0, 0. A missing attribute
    // or any other spelling leaves the texture as loaded.
    if (hasAlpha && std::wcscmp(hasAlpha, L"false") == 0) {
        const std::int32_t corner[2] = {0, 0};
        textures->makeColorKeyTexture(texture, corner);
    }
    return true;
}

bool CGUIFont::loadXMLGlyph(const io::IXMLReaderPtr& reader)
{
    const wchar_t* character = reader->getAttributeValue(L"c");
    const wchar_t* rectangle = reader->getAttributeValue(L"r");
    if (!character || !rectangle) {
        os::Printer::log("A glyph of the font file has no character or no rectangle and is skipped",
                         FileName.c_str(), 3);
        return false;
    }
    core::recti rect;
    rect.UpperLeftCorner.X = readRectNumber(rectangle);
    rect.UpperLeftCorner.Y = readRectNumber(rectangle);
    rect.LowerRightCorner.X = readRectNumber(rectangle);
    rect.LowerRightCorner.Y = readRectNumber(rectangle);

    // The size before the push_back below is the index the new area will get. For a repeated
    // character emplace keeps the first entry, so the later glyph is stored but the map never
    // leads to it.
    CharacterMap.emplace(character[0], static_cast<std::uint32_t>(Areas.size()));

    std::vector<SGUISprite>& sprites = SpriteBank->getSprites();
    std::vector<core::recti>& rectangles = SpriteBank->getPositions();
    SGUISprite sprite;
    // A frame pairs a texture slot, from attribute "i", with a rectangle index. The index is taken
    // before the rectangle is added, so the first glyph of an empty bank gets 0.
    sprite.Frames.push_back({static_cast<std::uint32_t>(reader->getAttributeValueAsInt(L"i")),
                             static_cast<std::uint32_t>(rectangles.size())});
    sprites.push_back(sprite);
    rectangles.push_back(rect);

    SFontArea area;
    area.underhang = reader->getAttributeValueAsInt(L"u");
    area.overhang = reader->getAttributeValueAsInt(L"o");
    // With the rectangle 10, 20, 18, 36 the width is 18 - 10 = 8, and its height of 16 counts
    // towards the line height.
    area.width = rect.getWidth();
    area.spriteno = static_cast<std::uint32_t>(sprites.size() - 1);
    Areas.push_back(area);
    return true;
}

bool CGUIFont::load(const char* fileName)
{
    video::CTextureManager* textures = Driver ? Driver->getTextureManager() : nullptr;
    if (!textures || !fileName)
        return false;
    const boost::intrusive_ptr<video::CImage> image = textures->createImageFromFile(fileName);
    return image && loadTexture(image, fileName);
}

bool CGUIFont::load(const io::IReadFilePtr& file)
{
    video::CTextureManager* textures = Driver ? Driver->getTextureManager() : nullptr;
    if (!textures || !file)
        return false;
    const boost::intrusive_ptr<video::CImage> image = textures->createImageFromFile(file);
    return image && loadTexture(image, file->getFileName());
}

bool CGUIFont::loadTexture(const boost::intrusive_ptr<video::CImage>& source, const char* name)
{
    if (!SpriteBank || !source)
        return false;
    boost::intrusive_ptr<video::CImage> image = source;
    std::int32_t glyphCount = 0;
    // The scanners overwrite marker pixels with 0, which must mean transparent, so formats without
    // alpha are first converted to one that has it. R5G6B5, A1R5G5B5 and R8G8B8 sources are
    // converted into a new image and stay unchanged; the other accepted formats are scanned in
    // place.
    switch (source->getPixelFormat()) {
    case video::EPF_R5G6B5:
    case video::EPF_A1R5G5B5:
        image = new video::CImage(video::EPF_R5G5B5A1, source);
        readPositions16bit(*image, glyphCount);
        break;
    case video::EPF_R5G5B5A1:
        readPositions16bit(*image, glyphCount);
        break;
    case video::EPF_R8G8B8:
        image = new video::CImage(video::EPF_A8R8G8B8, source);
        readPositions32bit(*image, glyphCount);
        break;
    case video::EPF_A8R8G8B8:
    case video::EPF_B8G8R8A8:
    case video::EPF_R8G8B8A8:
        readPositions32bit(*image, glyphCount);
        break;
    default:
        os::Printer::log("CGUIFont::loadTexture : unsupported image type", 3);
        return false;
    }

    // Runs after the scan has filled CharacterMap. The first glyph of an image is the space, so a
    // successful scan gives area 0 here.
    WrongCharacter = getAreaFromCharacter(L' ');
    const std::vector<SGUISprite>& sprites = SpriteBank->getSprites();
    // The scan adds a rectangle per upper corner and counts a glyph per lower corner, so unequal
    // totals mean unpaired markers. That case is only logged; the load goes on with the finished
    // glyphs, while a count of 0 makes it fail below.
    if (glyphCount == 0 || sprites.empty()) {
        os::Printer::log("Either no upper or lower corner pixels in the font file. If this font was made using the "
                         "newly font tool, please load the XML file instead. If not, the font may be corrupted.",
                         3);
    } else if (static_cast<std::size_t>(glyphCount) != SpriteBank->getPositions().size()) {
        os::Printer::log("The amount of upper corner pixels and the lower corner pixels is not equal, font file "
                         "may be corrupted.",
                         3);
    }

    bool loaded = false;
    video::CTextureManager* textures = Driver ? Driver->getTextureManager() : nullptr;
    if (!sprites.empty() && glyphCount != 0 && textures) {
        boost::intrusive_ptr<video::ITexture> texture;
        {
            video::SScopedDriverFeature feature(Driver.get(), TextureCreationFeature, false);
            texture = textures->addTexture(name ? name : "", image, true, 0).first;
        }
        // A font whose glyphs have no texture would draw nothing: the load
        // fails rather than report success.
        if (texture) {
            texture->setMinFilter(0);
            texture->setMagFilter(0);
            // The scanned sprites all name texture 0, so this must become the bank's first
            // texture.
            SpriteBank->addTexture(texture);
            loaded = true;
        }
    }
    setMaxHeight();
    return loaded;
}

void CGUIFont::readPositions16bit(video::CImage& image, std::int32_t& glyphCount)
{
    auto* data = static_cast<std::uint16_t*>(image.getData());
    // The lowest bit is alpha in R5G5B5A1. Setting it makes the marker an opaque pixel, for
    // example 0x8000 becomes 0x8001, and the corner markers elsewhere in the image are compared
    // with that value. A null image is reported by the scan itself.
    readPositions<std::uint16_t>(image, data ? static_cast<std::uint16_t>(data[0] | 1u) : 0, glyphCount);
}

void CGUIFont::readPositions32bit(video::CImage& image, std::int32_t& glyphCount)
{
    auto* data = static_cast<std::uint32_t*>(image.getData());
    readPositions<std::uint32_t>(image, data ? data[0] : 0, glyphCount);
}

// Scans row by row, left to right, and pairs the nth lower corner with the nth upper corner. Upper
// corners at (0,0) and (10,0) with lower corners at (8,12) and (19,12) give glyphs of width 8 and
// 9, mapped to characters 32 and 33, the space and '!'. Glyphs must therefore have both kinds of
// corner in the same scan order.
template <class Pixel>
void CGUIFont::readPositions(video::CImage& image, Pixel upperLeft, std::int32_t& glyphCount)
{
    glyphCount = 0;
    auto* bytes = static_cast<std::uint8_t*>(image.getData());
    if (!bytes) {
        os::Printer::log("Could not lock texture while preparing texture for a font.", 3);
        return;
    }
    const std::uint32_t width = image.getWidth();
    const std::uint32_t height = image.getHeight();
    const std::uint32_t pitch = image.getPitch();
    // The three colours come from the first row's first pixels.
    if (width < 3 || height == 0 || pitch < width * sizeof(Pixel))
        return;
    auto* first = reinterpret_cast<Pixel*>(bytes);
    // Pixel 0 is both the colour sample and the upper corner of the first glyph, so it has to hold
    // the marker exactly as the loop compares it.
    first[0] = upperLeft;
    const Pixel lowerRight = first[1];
    const Pixel background = first[2];
    // Pixel 1 only shows the lower corner colour. Left as it was, the loop would take it for the
    // end of the first glyph.
    first[1] = background;

    std::vector<core::recti>& rectangles = SpriteBank->getPositions();
    std::vector<SGUISprite>& sprites = SpriteBank->getSprites();
    for (std::uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Pixel*>(bytes + static_cast<std::size_t>(y) * pitch);
        for (std::uint32_t x = 0; x < width; ++x) {
            Pixel& pixel = row[x];
            const auto px = static_cast<std::int32_t>(x);
            const auto py = static_cast<std::int32_t>(y);
            if (pixel == upperLeft) {
                pixel = 0;
                // An empty box at the corner, waiting for its lower right corner to be found.
                rectangles.push_back(core::recti(px, py, px, py));
            } else if (pixel == lowerRight) {
                // A lower corner with no upper corner left to pair with makes the markers
                // unusable. The count of 0 tells loadTexture to fail, though glyphs already added
                // stay in the tables.
                if (static_cast<std::size_t>(glyphCount) >= rectangles.size()) {
                    glyphCount = 0;
                    return;
                }
                pixel = 0;
                core::recti& box = rectangles[glyphCount];
                box.LowerRightCorner = core::vector2di(px, py);
                SGUISprite sprite;
                sprite.Frames.push_back({0, static_cast<std::uint32_t>(glyphCount)});
                sprites.push_back(sprite);
                SFontArea area;
                area.width = px - box.UpperLeftCorner.X;
                // Rectangle, sprite and area are numbered by the same counter, which holds as long
                // as the bank and Areas were empty before the scan.
                area.spriteno = static_cast<std::uint32_t>(glyphCount);
                Areas.push_back(area);
                CharacterMap[static_cast<wchar_t>(FirstImageCharacter + glyphCount)] =
                    static_cast<std::uint32_t>(glyphCount);
                ++glyphCount;
            } else if (pixel == background) {
                pixel = 0;
            }
        }
    }
}

void CGUIFont::setMaxHeight()
{
    // The difference is taken in 64 bits so extreme coordinates cannot overflow. Starting at 0
    // means a font without rectangles has height 0 and inverted rectangles do not count.
    std::int64_t tallest = 0;
    if (SpriteBank)
        for (const core::recti& rect : SpriteBank->getPositions())
            tallest = std::max<std::int64_t>(tallest, static_cast<std::int64_t>(rect.LowerRightCorner.Y) -
                                                          rect.UpperLeftCorner.Y);
    MaxHeight = clampToInt(tallest);
}

std::uint32_t CGUIFont::getAreaFromCharacter(wchar_t c) const
{
    const auto found = CharacterMap.find(c);
    // WrongCharacter is 0 until a load sets it, so with no glyphs the result is not a valid index;
    // areaOf makes that range check.
    return found != CharacterMap.end() ? found->second : WrongCharacter;
}

const CGUIFont::SFontArea* CGUIFont::areaOf(wchar_t c) const
{
    const std::uint32_t area = getAreaFromCharacter(c);
    return area < Areas.size() ? &Areas[area] : nullptr;
}

// Adds up the advance of each line and keeps the widest. With A 9 and B 8 pixels in advance and a
// line height of 12, "A\nBB" measures 16 by 24.
core::dimension2d<std::uint32_t> CGUIFont::getDimension(const wchar_t* text) const
{
    std::int64_t widest = 0;
    std::int64_t line = 0;
    // Starts at 1, so null or empty text is still one line high, and a break at the end adds
    // another line.
    std::int64_t lines = 1;
    for (std::size_t i = 0; text && text[i]; ++i) {
        if (isLineBreak(text[i])) {
            skipLineBreak(text, i);
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        if (const SFontArea* area = areaOf(text[i]))
            line += static_cast<std::int64_t>(area->underhang) + area->overhang + area->width + GlobalKerningWidth;
    }
    widest = std::max(widest, line);
    const std::int64_t height = lines * std::max(MaxHeight, 0);
    // A negative kerning can pull the width below 0; it is then reported as 0 instead of wrapping
    // round to a huge unsigned value.
    const auto clampSize = [](std::int64_t value) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
    };
    return core::dimension2d<std::uint32_t>(clampSize(widest), clampSize(height));
}

void CGUIFont::draw(const std::wstring& text, const core::recti& position, video::SColor color, bool hcenter,
                    bool vcenter, const core::recti* clip)
{
    if (!Driver || !SpriteBank)
        return;
    const wchar_t* chars = text.c_str();
    std::int64_t x = position.UpperLeftCorner.X;
    std::int64_t y = position.UpperLeftCorner.Y;
    // The text is measured only when centring or clipping needs its size.
    if (hcenter || vcenter || clip) {
        const core::dimension2d<std::uint32_t> size = getDimension(chars);
        if (hcenter)
            x += (extentX(position) - size.Width) >> 1;
        if (vcenter)
            y += (extentY(position) - size.Height) >> 1;
        if (clip) {
            const std::int64_t left = std::max<std::int64_t>(x, clip->UpperLeftCorner.X);
            const std::int64_t right = std::min<std::int64_t>(x + size.Width, clip->LowerRightCorner.X);
            const std::int64_t top = std::max<std::int64_t>(y, clip->UpperLeftCorner.Y);
            const std::int64_t bottom = std::min<std::int64_t>(y + size.Height, clip->LowerRightCorner.Y);
            // Skips the text when its whole block misses the clip. Text partly inside goes on, and
            // the clip is handed to each sprite instead.
            if (right <= left || bottom <= top)
                return;
        }
    }
    // Lines after a break return to this x, so centred text is centred as one block by its widest
    // line, not line by line.
    const std::int64_t startX = x;
    for (std::size_t i = 0; chars[i]; ++i) {
        if (isLineBreak(chars[i])) {
            skipLineBreak(chars, i);
            x = startX;
            y += MaxHeight;
            continue;
        }
        const SFontArea* area = areaOf(chars[i]);
        if (!area)
            continue;
        // The underhang comes before the sprite and the rest after it: from x = 10 with underhang
        // 1, width 8, overhang 2 and no kerning, the glyph is drawn at 11 and the next starts at
        // 21. The sum must match the one in getDimension, or centring and clipping would go by a
        // wrong size.
        x += area->underhang;
        SpriteBank->draw2DSprite(area->spriteno, core::vector2di(clampToInt(x), clampToInt(y)), clip, color, 0, 0,
                                 true, false);
        x += static_cast<std::int64_t>(area->width) + area->overhang + GlobalKerningWidth;
    }
}

// Returns the first index at which the running width reaches pixelX. With glyphs 10 wide, pixelX
// 15 gives 1, since the sums are 10 and then 20. Null or empty text, or a position past the end,
// gives -1.
std::int32_t CGUIFont::getCharacterFromPos(const wchar_t* text, std::int32_t pixelX) const
{
    std::int64_t sum = 0;
    for (std::int32_t i = 0; text && text[i]; ++i) {
        if (const SFontArea* area = areaOf(text[i]))
            sum += static_cast<std::int64_t>(area->underhang) + area->overhang + area->width;
        if (sum >= pixelX)
            return i;
    }
    return -1;
}

// With no letter this is the global spacing alone; previousLetter counts only when thisLetter is
// given too.
std::int32_t CGUIFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
    std::int64_t kerning = GlobalKerningWidth;
    if (thisLetter) {
        if (const SFontArea* area = areaOf(*thisLetter))
            kerning += area->overhang;
        if (previousLetter)
            if (const SFontArea* area = areaOf(*previousLetter))
                kerning += area->underhang;
    }
    return clampToInt(kerning);
}

std::uint32_t CGUIFont::getSpriteNoFromChar(const wchar_t* c) const
{
    const SFontArea* area = c ? areaOf(*c) : nullptr;
    // The 0 for a null pointer or a font without areas is also a valid sprite number, so callers
    // cannot tell the two apart.
    return area ? area->spriteno : 0;
}

} // namespace gui
} // namespace zanith
