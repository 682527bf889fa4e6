// Writes the seed corpus of fuzz_shape from the movie builder: shapes of each
// tag version with solid, gradient, focal and bitmap fills, line styles of
// both record kinds, straight and curved edges and a new-styles record, and
// morph shapes of both versions with paired styles.
#include "moviebuilder/MovieBuilder.h"
#include "support/SeedFiles.h"

#include <cstdio>
#include <vector>

using vantle_test::Bytes;
using vantle_test::FillStyleRecord;
using vantle_test::LineStyleRecord;
using vantle_test::MorphFillRecord;
using vantle_test::MorphLineRecord;
using vantle_test::ShapeRecordWriter;

namespace {

// The selector byte of the tag, two hit-test points, then the body without
// its id.
Bytes seed(int selector, const Bytes& body)
{
    // Nine bytes stand ahead of the body: the selector and four for each point.
    Bytes out = {std::uint8_t(selector), 0x20, 0x00, 0x20, 0x00, 0x00, 0x01, 0x40, 0x00};
    // The id is the body's first two bytes, so a body must hold at least two or the range would
    // run backwards.
    out.insert(out.end(), body.begin() + 2, body.end());
    return out;
}

void records(ShapeRecordWriter& r)
{
    r.change(true, 0, 0, 1, 2, 1);
    r.line(400, 0);
    r.line(0, 400);
    r.curve(-200, 200, -200, -200);
    r.line(7, -3);
    r.newStyles({FillStyleRecord{}}, {LineStyleRecord{}}, 32, 1, 1);
    // Style indexes count from 1 within the newest lists, and 0 means none, so these 1s pick the
    // single fill and line that newStyles has just brought.
    r.styles(1, 0, 1);
    r.line(-100, 0);
    r.end();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    FillStyleRecord linear;
    linear.type = 0x10;
    linear.matrix.hasScale = true;
    linear.stops = {{0, 255, 0, 0, 255}, {255, 0, 0, 255, 128}};
    // The copies take the matrix and stops along, so these must be set on linear first.
    FillStyleRecord radial = linear;
    radial.type = 0x12;
    FillStyleRecord focal = linear;
    focal.type = 0x13;
    FillStyleRecord bitmap;
    bitmap.type = 0x42;
    bitmap.bitmapId = 3;
    LineStyleRecord line;
    line.join = 2;
    line.miterLimit = 0x300;
    LineStyleRecord filledLine;
    filledLine.hasFill = true;
    filledLine.fill = linear;

    std::vector<Bytes> seeds;
    const int tags[] = {2, 22, 32, 83};
    // The position in tags is also the selector: tag 2 goes with 0 and tag 83 with 3. The morph
    // tags below go on with 4 and 5.
    for (int i = 0; i < 4; ++i) {
        seeds.push_back(seed(i, vantle_test::shapeBody(1, tags[i], {-400, 400, -400, 400},
                                    {FillStyleRecord{}, linear, radial, focal, bitmap}, {line, filledLine}, 3, 2,
                                    records, 0x03)));
    }
    MorphFillRecord solid;
    solid.endColor = {0, 0, 255, 0, 255};
    MorphFillRecord gradient;
    gradient.type = 0x12;
    // Each stop holds two records, one for each end of the morph. Their leading numbers rise from
    // 0 to 128 at one end but fall from 255 to 200 at the other.
    gradient.stops = {{{0, 1, 2, 3, 4}, {255, 5, 6, 7, 8}}, {{128, 9, 9, 9, 9}, {200, 0, 0, 0, 0}}};
    MorphLineRecord morphLine;
    morphLine.endWidth = 80;
    MorphLineRecord filledMorphLine;
    filledMorphLine.join = 2;
    filledMorphLine.hasFill = true;
    filledMorphLine.fill = gradient;
    for (int i = 0; i < 2; ++i) {
        const int tag = i == 0 ? 46 : 84;
        seeds.push_back(seed(4 + i,
            vantle_test::morphBody(1, tag, {0, 400, 0, 400}, {-400, 0, -400, 0}, {solid, gradient},
                {morphLine, filledMorphLine}, 2, 2,
                [](ShapeRecordWriter& r) {
                    r.change(true, 0, 0, 1, 0, 1);
                    // The steps add up to nothing: (400, 0), then (-200, 400) over the curve, then
                    // (-200, -400), so this outline closes.
                    r.line(400, 0);
                    r.curve(0, 200, -200, 200);
                    r.line(-200, -400);
                    r.end();
                },
                [](ShapeRecordWriter& r) {
                    // Three edges here as well, so each edge of the first outline has a partner:
                    // its curve pairs with a straight line, and the second change falls between
                    // two pairs.
                    r.change(true, -400, -400, 1, 0, 1);
                    r.line(300, 0);
                    r.change(true, 0, 0, 2, 0, 2);
                    r.line(0, 300);
                    r.line(-300, -300);
                    r.end();
                })));
    }
    return vantle_test::writeSeedFiles(argv[1], seeds) ? 0 : 1;
}
