// Writes the seed corpus of fuzz_movie_load from the movie builder: plain
// and compressed movies with the control tags the reader keeps, a sprite
// with nested tags, exports, imports from the fuzzer's second file
// "lib.swf", symbol classes, scenes, place and remove tags with clip events
// and filters, the background colour, an unknown tag, and files whose declared
// length is right, short or long; and a movie of font, text-setting and video
// tags, some naming what the movie lacks.
#include "support/FontTextTags.h"
#include "support/FontVideoTags.h"
#include "moviebuilder/MovieBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

using vantle_test::BitWriter;
using vantle_test::Bytes;

namespace {

// The main movie. Character 4 is defined early because the export, the symbol class and the place
// tags after it name it.
Bytes body()
{
    BitWriter out;
    // The stage is in twips, 20 to a pixel, so it is 550 by 400 pixels; 0x1800 is 24 frames a
    // second in 8.8 fixed point.
    vantle_test::writeMovieHeader(out, 11000, 8000, 0x1800, 3);
    vantle_test::writeFileAttributes(out, 0x18);
    BitWriter nested;
    vantle_test::writeFrameLabel(nested, "inner");
    vantle_test::writeTag(nested, 12, {0x07, 0x00});
    vantle_test::writeShowFrame(nested);
    // A definition inside another sprite's tag list, which the SWF format does not allow there.
    // Its two zero bytes are an end tag, the whole content of sprite 9.
    vantle_test::writeDefineSprite(nested, 9, 1, Bytes{0x00, 0x00});
    vantle_test::writeTag(nested, 0, {});
    vantle_test::writeDefineSprite(out, 4, 2, nested.bytes());
    // Character 4 is the sprite above, while no tag of this movie defines 8.
    vantle_test::writeExportAssets(out, {{4, "Clip"}, {8, "Missing"}});
    vantle_test::writeImportAssets(out, "lib.swf", {{30, "Clip"}});
    vantle_test::writeImportAssets(out, "lib.swf", {}, true);
    // Id 0 stands for the main timeline, so "Main" is the class of the movie itself.
    vantle_test::writeSymbolClass(out, {{4, "game.Clip"}, {0, "Main"}});
    BitWriter scenes;
    // One scene, starting at frame 0, then one frame label, at frame 2. Each list is led by its
    // own count, which must agree with the entries written after it.
    scenes.writeEncodedU32(1);
    scenes.writeEncodedU32(0);
    scenes.writeString("Scene 1");
    scenes.writeEncodedU32(1);
    scenes.writeEncodedU32(2);
    scenes.writeString("boss");
    vantle_test::writeTag(out, 86, scenes.bytes());
    vantle_test::MatrixRecord matrix;
    matrix.translateX = 100;
    vantle_test::CxFormRecord cxForm;
    cxForm.hasOffsets = true;
    cxForm.offsets[0] = 9;
    vantle_test::writePlaceObject(out, 4, 1, matrix, &cxForm);
    BitWriter clip;
    vantle_test::writeClipActions(clip, 10, {{0x20001, 65}, {0x0004, 0, {0x07, 0x00}, 2}});
    // The place record keeps pointers to this, the filters, the matrix and the colour transform,
    // so they are named locals that live until the record is written; a temporary from bytes()
    // would be gone by then.
    const Bytes clipActions = clip.bytes();
    const Bytes filters = {2, 1, 0, 0, 4, 0, 0, 0, 4, 0, 0x20, 0, 1, 2, 3, 4, 0, 0, 4, 0, 0, 4, 0, 1, 0x20};
    vantle_test::PlaceRecord place{70, false, 2, 4, "game.Clip", "clip", &matrix, &cxForm, 10, 3};
    place.filters = &filters;
    place.blendMode = 2;
    place.clipActions = &clipActions;
    vantle_test::writePlaceObject2(out, place);
    // Changes what the tag before put at depth 2: the move flag is set, and -1 with the null names
    // brings in no new character.
    vantle_test::writePlaceObject2(out, {26, true, 2, -1, nullptr, nullptr, &matrix});
    // The two removals match the two placements: the older tag names character and depth, the
    // newer one the depth alone.
    vantle_test::writeRemoveObject(out, 4, 1);
    vantle_test::writeRemoveObject2(out, 2);
    vantle_test::writeSetBackgroundColor(out, 1, 2, 3);
    vantle_test::writeTag(out, 63, Bytes(16, 0x5A));
    vantle_test::writeFrameLabel(out, "start");
    vantle_test::writeTag(out, 12, {0x07, 0x00});
    vantle_test::writeShowFrame(out);
    BitWriter init;
    // The actions are meant for sprite 3, an id this movie gives to no character.
    init.writeU16(3);
    init.writeU8(0x07);
    init.writeU8(0x00);
    vantle_test::writeTag(out, 59, init.bytes(), true);
    // No SWF tag has this number, so its length alone leads to the tag after it.
    vantle_test::writeTag(out, 150, Bytes(10, 0xAB));
    vantle_test::writeShowFrame(out);
    vantle_test::writeFrameLabel(out, "Loop");
    vantle_test::writeShowFrame(out);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return out.bytes();
}

// A second movie in which fonts are 1 to 3, the video 4 and the text 5. Id 9 is never defined, so
// every tag that names it refers to nothing.
Bytes fontVideoBody()
{
    using namespace vantle_test;
    BitWriter out;
    writeMovieHeader(out, 11000, 8000, 0x1800, 1);
    writeTag(out, 10, defineFontBody(1, {squareGlyph(), triangleGlyph()}));
    FontTag font;
    font.id = 2;
    font.glyphs = {squareGlyph()};
    font.codes = {'A'};
    writeTag(out, 48, defineFont2Body(font));
    // The same record written again as font 3: it keeps the glyph and the code and adds a layout,
    // whose single advance matches the single glyph.
    font.id = 3;
    font.hasLayout = true;
    font.advances = {512};
    writeTag(out, 75, defineFont2Body(font));
    // One byte per code here, two codes for the two glyphs of font 1. The next tag has flag bit 0
    // set, so its two bytes are one wide code for the only glyph of font 2.
    writeTag(out, 13, fontInfoBody(1, "Arial", 0x0E, 13, 0, {0x41, 0x42}));
    writeTag(out, 62, fontInfoBody(2, "Verdana", 0x01, 62, 1, {0x41, 0x00}));
    writeTag(out, 62, fontInfoBody(9, "Missing", 0x00, 62, 1, {}));
    writeTag(out, 73, alignZonesTag(3, 2, {{0x3C00, 0x4000}}));
    writeTag(out, 73, alignZonesTag(9, 1, {}));
    TextRecordTag run;
    run.fontId = 3;
    run.height = 400;
    run.glyphs = {{0, 512}};
    writeTag(out, 11, defineTextBody(5, 11, {0, 2000, -400, 100}, {}, 4, 12, {run}));
    writeTag(out, 88, fontNameBody(3, "Courier", "notice"));
    writeTag(out, 88, fontNameBody(9, "None", ""));
    // Id 1 exists but is a font, not a text, so this differs from the missing id in the next tag.
    writeTag(out, 74, csmTextSettingsBody(1));
    writeTag(out, 74, csmTextSettingsBody(9));
    writeTag(out, 60, videoStreamBody(4, 8, 320, 240, 1, true, 2));
    writeTag(out, 61, videoFrameBody(4, 0));
    // The stream declares 8 frames, numbered 0 to 7, so this one is just past the end; the frame
    // after it names font 1 instead of a video.
    writeTag(out, 61, videoFrameBody(4, 8));
    writeTag(out, 61, videoFrameBody(1, 0));
    PlaceRecord place;
    place.depth = 1;
    place.characterId = 4;
    writePlaceObject2(out, place);
    writeShowFrame(out);
    writeTag(out, 0, {});
    return out.bytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::vector<Bytes> seeds;
    // Five seeds for each of the two forms: the main movie with four length offsets, then the font
    // and video movie with no offset given.
    for (bool compressed : {false, true}) {
        for (std::int32_t delta : {0, -6, 4, 64})
            seeds.push_back(vantle_test::movieFile(body(), compressed, 10, delta));
        seeds.push_back(vantle_test::movieFile(fontVideoBody(), compressed, 8));
    }
    int index = 0;
    for (const Bytes& seed : seeds) {
        // The first failed write ends the run with 1, and the seeds written before it stay in the
        // folder.
        if (!vantle_test::writeSeedFile(argv[1], index++, seed.data(), seed.size()))
            return 1;
    }
    return 0;
}
