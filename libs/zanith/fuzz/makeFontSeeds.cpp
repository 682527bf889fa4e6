// Writes the starting corpora of the bitmap-font fuzz targets: font XML files
// (glyphs, a second texture slot, hostile indexes and rectangles) and font
// images of each scanned format with a few glyph boxes.
#include "GuiFontImages.h"
#include "SeedFiles.h"

#include <string>
#include <sys/stat.h>

using zanith::test::writeSeed;

namespace {

// Writes three XML texts into one folder and three images into another. The texts are spelled out
// below, while the images are drawn from character art and packed behind a short header by
// imageSeed. The writes are chained with &&, so the first failure skips the rest and the exit code
// becomes 1.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// The layout is width - 1, height - 1, format index, then the raw pixels. Storing the size less
// one lets a byte cover 1 to 256: a 13 by 4 image starts with 12, 3. The index is not derived from
// the format, so callers must keep the two in step.
std::vector<std::uint8_t> imageSeed(zanith::video::E_PIXEL_FORMAT format, std::uint8_t formatIndex,
                                    const std::vector<std::string>& art)
{
    const boost::intrusive_ptr<zanith::video::CImage> image = zanith::test::makeFontImage(format, art);
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(image->getWidth() - 1),
                                       static_cast<std::uint8_t>(image->getHeight() - 1), formatIndex};
    const auto* pixels = static_cast<const std::uint8_t*>(image->getData());
    bytes.insert(bytes.end(), pixels, pixels + image->getDataSize());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <xml seed folder> <image seed folder>\n", argv[0]);
        return 2;
    }
    const std::string xml = argv[1], images = argv[2];
    mkdir(xml.c_str(), 0755);
    mkdir(images.c_str(), 0755);

    // The last glyph has blanks inside its rectangle text and names its texture slot, which the
    // other two leave out.
    const std::string glyphs = "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
                               "<Texture index=\"0\" filename=\"glyphs.bmp\" hasAlpha=\"false\" />\n"
                               "<c c=\" \" r=\"0,0,4,10\" />\n<c c=\"A\" r=\"4,0,10,10\" u=\"1\" o=\"2\" />\n"
                               "<c c=\"b\" r=\" 10, 0, 18, 8\" i=\"0\" />\n</font>\n";
    // Only slot 2 is declared, so "x" refers to a known texture and "y" to slot 1, which has none.
    const std::string slots = "<font type=\"bitmap\"><Texture index=\"2\" filename=\"glyphs.bmp\" />"
                              "<c c=\"x\" r=\"1,1,2,2\" i=\"2\" /><c c=\"y\" r=\"1,1,2,2\" i=\"1\" /></font>";
    // Covers a number too large for 32 bits, offsets at both ends of int, a rectangle with one
    // number, empty texts, and a texture index above 255 that is declared after the glyphs.
    const std::string hostile = "<font type=\"bitmap\"><c c=\"q\" r=\"99999999999,2147483647,0,0\" u=\"-2147483648\" "
                                "o=\"2147483647\" /><c r=\"1\" /><c c=\"\" r=\"\" />"
                                "<Texture index=\"300\" filename=\"../glyphs.bmp\" /></font>";

    const std::vector<std::string> art = {"UL.U.....U...", "...#.##...#..", ".#..#..#.#.#.", "..L....L....L"};
    const std::vector<std::string> broken = {"UL...", "..L..", "...L.", "U.U.U"};
    const bool ok = writeSeed(xml, "glyphs", bytesOf(glyphs)) && writeSeed(xml, "slots", bytesOf(slots)) &&
                    writeSeed(xml, "hostile", bytesOf(hostile)) &&
                    writeSeed(images, "r5g5b5a1", imageSeed(zanith::video::EPF_R5G5B5A1, 0, art)) &&
                    writeSeed(images, "a8r8g8b8", imageSeed(zanith::video::EPF_A8R8G8B8, 3, art)) &&
                    writeSeed(images, "broken", imageSeed(zanith::video::EPF_R8G8B8A8, 5, broken));
    return ok ? 0 : 1;
}
