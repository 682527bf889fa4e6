// Writes the seed corpus of fuzz_font_text_tags from the font and text tag
// writers: fonts of each tag with and without layout, wide offsets and codes
// and kerning, font info of both forms and align zones for font 1, texts of
// both forms with several runs, and text settings for text 2.
#include "support/FontTextTags.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

using vantle_test::Bytes;
using vantle_test::FontTag;
using vantle_test::TextRecordTag;

namespace {

// The selector of the tag (its index in the fuzzer's table), then the body.
Bytes seed(int selector, const Bytes& body)
{
    Bytes out = {std::uint8_t(selector)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes fontInfo(int tagType, std::uint8_t flags)
{
    vantle_test::BitWriter out;
    out.writeU16(1);
    out.writeU8(4);
    out.writeBytes({'V', 'e', 'r', 'a'});
    out.writeU8(flags);
    if (tagType == 62)
        out.writeU8(1);
    if (flags & 1)
        out.writeBytes({'A', 0, 'B', 0});
    else
        out.writeBytes({'A', 'B'});
    return out.bytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    FontTag plain;
    plain.id = 3;
    plain.glyphs = {vantle_test::squareGlyph(), vantle_test::triangleGlyph(), vantle_test::squareGlyph()};
    plain.codes = {'a', 'b', 'c'};
    FontTag laid = plain;
    laid.hasLayout = true;
    laid.ascent = 900;
    laid.descent = 200;
    laid.leading = 10;
    laid.advances = {600, 500, 400};
    laid.kerning = {{'a', 'b', -40}, {'b', 'a', 12}};
    FontTag wide = laid;
    wide.wideOffsets = true;
    wide.wideCodes = true;
    wide.codes = {0x4E2D, 0x6587, 'c'};
    wide.kerning = {{0x4E2D, 0x6587, -8}};
    TextRecordTag first;
    first.fontId = 1;
    first.height = 400;
    first.hasColor = true;
    first.r = 200;
    first.a = 128;
    first.hasX = first.hasY = true;
    first.x = 40;
    first.y = 300;
    first.glyphs = {{0, 300}, {1, -20}};
    TextRecordTag next;
    next.hasY = true;
    next.y = 700;
    next.glyphs = {{1, 250}};
    TextRecordTag unknown;
    unknown.fontId = 9;
    unknown.height = 200;
    unknown.glyphs = {{0, 10}};
    vantle_test::MatrixRecord matrix;
    matrix.hasScale = true;
    matrix.scaleX = 0x20000;
    matrix.translateX = 100;
    vantle_test::BitWriter settings;
    settings.writeU16(2);
    settings.writeUInt(1, 2);
    settings.writeUInt(3, 3);
    settings.writeUInt(0, 3);
    settings.writeFloat(0.5f);
    settings.writeFloat(-1.0f);
    settings.writeU8(0);

    const std::vector<Bytes> seeds = {
        seed(0, vantle_test::defineFontBody(3, plain.glyphs)),
        seed(1, vantle_test::defineFont2Body(plain)),
        seed(1, vantle_test::defineFont2Body(laid)),
        seed(2, vantle_test::defineFont2Body(wide)),
        seed(3, fontInfo(13, 0x2C)),
        seed(4, fontInfo(62, 0x03)),
        seed(5, vantle_test::alignZonesTag(1, 2, {{0x3C00, 0x4000}, {0x3800, 0x3800, 0x4400, 0x3C00}})),
        seed(6, vantle_test::defineTextBody(4, 11, {0, 2000, -400, 400}, matrix, 4, 12, {first, next, unknown})),
        seed(7, vantle_test::defineTextBody(4, 33, {0, 2000, -400, 400}, {}, 8, 16, {first, next})),
        seed(8, settings.bytes()),
    };
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
