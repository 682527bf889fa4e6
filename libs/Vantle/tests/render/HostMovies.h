#pragma once

#include "support/BdfFont.h"
#include "support/FontTextTags.h"
#include "support/MemoryFileHost.h"
#include "moviebuilder/MovieBuilder.h"
#include "text/TextFixture.h"

#include <cstdint>
#include <initializer_list>

// Movies the host layer's tests load through a RenderFX, written with the
// tests' movie builder.
namespace vantle_test::host_movies {

// Character ids of the clip tree.
enum : std::uint16_t
{
    LEAF = 1,
    A_CONTENT = 2,
    DEEP_CONTENT = 3,
    A_WITH_DEEP = 4,
    BOX = 5,
    LABELS = 6,
    SQUARE = 7,
};

// The depth of the square: a script depth (16384 + 7), so that a sprite
// moved there by setDepth finds another kind of character.
constexpr std::uint16_t kSquareDepth = 16391;

inline void place(BitWriter& out, std::uint16_t id, std::uint16_t depth, const char* name)
{
    PlaceRecord record;
    record.depth = depth;
    record.characterId = id;
    record.name = name;
    writePlaceObject2(out, record);
}

// A sprite of one frame holding the placements.
struct Placement
{
    std::uint16_t id;
    std::uint16_t depth;
    const char* name;
};
inline void defineSprite(BitWriter& out, std::uint16_t id, std::initializer_list<Placement> children)
{
    BitWriter nested;
    for (const Placement& child : children)
        place(nested, child.id, child.depth, child.name);
    writeShowFrame(nested);
    writeTag(nested, 0, {});
    writeDefineSprite(out, id, 1, nested.bytes());
}

inline void writeStop(BitWriter& out)
{
    writeTag(out, 12, {0x07, 0x00});
}

inline void writeLabel(BitWriter& out, const char* label)
{
    BitWriter body;
    body.writeString(label);
    writeTag(out, 43, body.bytes());
}

// A 10 x 10 pixel red square (DefineShape).
inline void defineSquare(BitWriter& out, std::uint16_t id)
{
    FillStyleRecord red;
    red.r = 255;
    ShapeBounds bounds{0, 200, 0, 200};
    writeTag(out, 2, shapeBody(id, 2, bounds, {red}, {}, 1, 0, [](ShapeRecordWriter& records) {
        records.change(true, 0, 0, -1, 1, -1);
        records.line(200, 0);
        records.line(0, 200);
        records.line(-200, 0);
        records.line(0, -200);
        records.end();
    }));
}

// A 400 x 300 version-8 movie at 30 frames per second:
//   box > a > deep > b, and box > a > b (the same name directly below "a"
//   and one level deeper, "deep" first in display-list order);
//   labels: frames "one" (stops there) and "two";
//   hidden > b and off > b, for the invisible and disabled branches;
//   an unnamed square at a script depth.
inline Bytes clipTree()
{
    BitWriter out;
    writeMovieHeader(out, 400 * 20, 300 * 20, 30 << 8, 1);
    defineSprite(out, LEAF, {});
    defineSprite(out, A_CONTENT, {{LEAF, 1, "b"}});
    defineSprite(out, DEEP_CONTENT, {{LEAF, 1, "b"}});
    defineSprite(out, A_WITH_DEEP, {{DEEP_CONTENT, 1, "deep"}, {LEAF, 2, "b"}});
    defineSprite(out, BOX, {{A_WITH_DEEP, 1, "a"}});
    {
        BitWriter nested;
        writeLabel(nested, "one");
        writeStop(nested);
        writeShowFrame(nested);
        writeLabel(nested, "two");
        writeShowFrame(nested);
        writeTag(nested, 0, {});
        writeDefineSprite(out, LABELS, 2, nested.bytes());
    }
    defineSquare(out, SQUARE);
    place(out, BOX, 1, "box");
    place(out, LABELS, 2, "labels");
    place(out, A_CONTENT, 3, "hidden");
    place(out, A_CONTENT, 4, "off");
    place(out, SQUARE, kSquareDepth, nullptr);
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false, 8);
}

// A version-8 movie whose timeline places "clip" at depth 5 on frame 0,
// removes it on frame 1 and places a new one on frame 2, where it stops.
inline Bytes replacedClip()
{
    BitWriter out;
    writeMovieHeader(out, 100 * 20, 100 * 20, 30 << 8, 3);
    defineSprite(out, LEAF, {});
    place(out, LEAF, 5, "clip");
    writeShowFrame(out);
    writeRemoveObject2(out, 5);
    writeShowFrame(out);
    place(out, LEAF, 5, "clip");
    writeStop(out);
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false, 8);
}

// A version-10 movie with version-3 scripts (no code of its own): the
// player gives it a stage.
inline Bytes stageMovie()
{
    BitWriter out;
    writeMovieHeader(out, 200 * 20, 100 * 20, 30 << 8, 1);
    writeFileAttributes(out, 0x08);
    defineSprite(out, LEAF, {});
    place(out, LEAF, 1, "child");
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false, 10);
}

// The font name of the edit-text movie's fields: a device font, so the host
// must serve a file for it.
constexpr const char* kFieldFont = "Sans";

// Serves DejaVu Sans as the fields' font.
inline void serveFieldFont(MemoryFileHost& host)
{
    host.files["fonts/DejaVuSans.ttf"] = readFontFile(kDejaVuSans);
    host.fonts[kFieldFont] = {"fonts/DejaVuSans.ttf"};
}

// A version-8 movie with two text fields of the device font "Sans" at 12
// pixels: "field" ("AB", bound to the root's variable "score") on the root,
// "inner" ("CD") inside the sprite "box", and the empty sprite "clip".
inline Bytes editTextMovie()
{
    enum : std::uint16_t
    {
        FONT = 1,
        FIELD = 2,
        INNER = 3,
        BOX_OF_INNER = 4,
        CLIP = 5,
    };
    BitWriter out;
    writeMovieHeader(out, 200 * 20, 100 * 20, 30 << 8, 1);
    FontTag font;
    font.id = FONT;
    font.name = kFieldFont;
    writeTag(out, 48, defineFont2Body(font), true);
    EditTextTag field;
    field.id = FIELD;
    field.fontId = FONT;
    field.variableName = "score";
    field.hasText = true;
    field.text = "AB";
    writeTag(out, 37, defineEditTextBody(field), true);
    EditTextTag inner = field;
    inner.id = INNER;
    inner.variableName.clear();
    inner.text = "CD";
    writeTag(out, 37, defineEditTextBody(inner), true);
    defineSprite(out, BOX_OF_INNER, {{INNER, 1, "inner"}});
    defineSprite(out, CLIP, {});
    place(out, FIELD, 1, "field");
    place(out, BOX_OF_INNER, 2, "box");
    place(out, CLIP, 3, "clip");
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false, 8);
}

} // namespace vantle_test::host_movies
