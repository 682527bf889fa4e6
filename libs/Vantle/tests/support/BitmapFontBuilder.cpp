/*
 * Builds bitmap font files in memory from glyph descriptions. buildFnt writes the header, reserves
 * an offset table, then fills it in while collecting the glyph data that goes after it. Pixels
 * pass through encodeRuns unless a glyph brings its own raw bytes.
 */
#include "support/BitmapFontBuilder.h"

namespace vantle_test {

namespace {

void appendWord(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

} // namespace

void putWord(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    // The four bytes must already exist, since this overwrites and never grows the buffer.
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

Bytes encodeRuns(const std::vector<Pixel>& pixels)
{
    Bytes out;
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t same = 1;
        while (i + same < pixels.size() && same < 128 && pixels[i + same] == pixels[i])
            ++same;
        if (same > 1) {
            // Repeat headers run from 129 (two pixels) to 255 (128 pixels); literal headers stay
            // within 0 to 127.
            out.push_back(std::uint8_t(128 + same - 1));
            out.insert(out.end(), pixels[i].begin(), pixels[i].end());
            i += same;
            continue;
        }
        // A literal run stops before a pixel that equals its successor, leaving the pair to a
        // repeat run. For A B B, the literal holds only A (header 0), then B follows once under
        // header 129.
        std::size_t literal = 1;
        while (i + literal < pixels.size() && literal < 128
               && !(i + literal + 1 < pixels.size() && pixels[i + literal] == pixels[i + literal + 1]))
            ++literal;
        out.push_back(std::uint8_t(literal - 1));
        for (std::size_t k = 0; k < literal; ++k)
            out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += literal;
    }
    return out;
}

Bytes buildFnt(const FntFont& font)
{
    const std::uint32_t count = std::uint32_t(font.glyphs.size());
    Bytes out(12, 0);
    for (std::uint32_t value : {count, font.width, font.height, font.baseline, font.size, font.extra, font.firstCode})
        appendWord(out, value);
    const std::size_t offsets = out.size();
    // One entry more than the glyph count, so the last marks the end of the data. The header takes
    // 12 + 7 * 4 = 40 bytes, so with one glyph the data starts at 48.
    out.resize(offsets + 4 * (count + 1));
    std::uint32_t position = std::uint32_t(out.size());
    Bytes body;
    for (std::uint32_t i = 0; i < count; ++i) {
        putWord(out, offsets + 4 * i, position);
        const FntGlyph& glyph = font.glyphs[i];
        // An empty glyph leaves position unchanged, so its offset equals the next entry's.
        if (glyph.empty)
            continue;
        Bytes data;
        data.push_back(std::uint8_t(glyph.origin >> 8));
        data.push_back(std::uint8_t(glyph.origin));
        data.push_back(std::uint8_t(glyph.right >> 8));
        data.push_back(std::uint8_t(glyph.right));
        const Bytes runs = glyph.hasRaw ? glyph.raw : encodeRuns(glyph.pixels);
        data.insert(data.end(), runs.begin(), runs.end());
        body.insert(body.end(), data.begin(), data.end());
        position += std::uint32_t(data.size());
    }
    putWord(out, offsets + 4 * count, position);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace vantle_test
