#pragma once

#include "vantle/core/array.h"
#include "vantle/text/GlyphEffect.h"
#include "vantle/text/TextRecord.h"

#include <cstdint>

namespace vantle {

class ASObject;
class Character;
class GlyphBatch;
struct FilterRecord;
class MovieDefinitionSub;
struct Matrix;
struct RGBA;

// Draws text records for ch through the installed render handler (nothing
// without one): texture glyphs and inline images as quads, glyphs without a
// texture as the font's outlines, glyphs the font lacks as empty boxes, and
// underlines glyph by glyph. Records and offset are in pixels; movie
// resolves the records' font ids; colorOverride replaces every run's
// colour; glow, blurX and blurY pick the FreeType cache's glyph variant;
// mesh, when given, receives every quad; glyphTransforms, in AS3 players,
// is an array of per-glyph transform objects; textMatrix, when given,
// places the records inside the character (static text).
//
// Outlines, boxes and underlines are shapes: like every shape's vertices,
// theirs are taken by the render handler as twips, so the matrix handed
// with them carries a factor of 20 beyond the glyph matrix.
void drawTextRecords(Character* ch, array<TextRecord>& records, MovieDefinitionSub* movie, float offsetX,
    float offsetY, const RGBA* colorOverride, std::uint8_t glow, std::uint8_t blurX, std::uint8_t blurY,
    GlyphBatch* mesh, ASObject* glyphTransforms, const Matrix* textMatrix = nullptr);

// Puts the glyphs of a field's records into the glyph texture caches ahead
// of drawing: once per filter of the field's effect (unless effects on text
// are off) and once plain.
void preloadGlyphs(Character* field, array<TextRecord>& records);

// The glyph variant that a filter draws text with: a glow's larger blur
// size, a drop shadow's or a blur's two sizes (each as a byte); none for
// other kinds.
GlyphEffect filterGlyphEffect(const FilterRecord& filter);

// Set: text draws no filter emulation and preloads no filtered glyphs.
extern bool g_disableEffectsOnText;

} // namespace vantle
