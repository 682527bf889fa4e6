// Makes the GUI's built-in font image from its text-art table: a 128 x 128
// Windows bitmap of 4 bits per pixel in the engine's bitmap-font image form
// (each glyph box marked by a red upper-left and a yellow lower-right corner
// pixel on black, glyphs white), written as a C++ source that defines
// zanith::gui::BuiltInFontData and BuiltInFontDataSize.
//
//   zanith_fontimage <table.txt> <out.cpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Size = 128;
constexpr int GlyphWidth = 5, GlyphHeight = 8;
// A glyph's box: a clear top row (it holds the upper-left marker) over the
// glyph's rows, and a clear column after them; the lower-right marker lies
// just outside, diagonally.
constexpr int BoxWidth = GlyphWidth + 1, BoxHeight = GlyphHeight + 1;
constexpr int CellWidth = BoxWidth + 1, CellHeight = BoxHeight + 1;
constexpr int FirstCode = 32;
enum Colour : std::uint8_t { Black = 0, Red = 1, Green = 2, Yellow = 3, White = 4 };

using Glyph = std::vector<std::string>;

bool fail(const std::string& why)
{
    std::fprintf(stderr, "zanith_fontimage: %s\n", why.c_str());
    return false;
}

bool readTable(const char* path, std::map<int, Glyph>& glyphs)
{
    std::ifstream in(path);
    if (!in)
        return fail(std::string("cannot read ") + path);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        int first = 0;
        if (std::sscanf(line.c_str(), "band %d", &first) != 1 || first < FirstCode)
            return fail("line " + std::to_string(lineNumber) + ": expected \"band N\"");
        std::vector<Glyph> band;
        for (int row = 0; row < GlyphHeight; ++row) {
            if (!std::getline(in, line))
                return fail("band " + std::to_string(first) + " ends early");
            ++lineNumber;
            std::istringstream tokens(line);
            std::string token;
            std::size_t column = 0;
            while (tokens >> token) {
                if (token.size() != GlyphWidth || token.find_first_not_of("#.") != std::string::npos)
                    return fail("line " + std::to_string(lineNumber) + ": a glyph row is five of # and .");
                if (row == 0)
                    band.emplace_back();
                if (column >= band.size())
                    return fail("line " + std::to_string(lineNumber) + ": more glyphs than the band's first row");
                band[column++].push_back(token);
            }
            if (column != band.size())
                return fail("line " + std::to_string(lineNumber) + ": fewer glyphs than the band's first row");
        }
        for (std::size_t i = 0; i < band.size(); ++i)
            if (!glyphs.emplace(first + static_cast<int>(i), band[i]).second)
                return fail("character " + std::to_string(first + static_cast<int>(i)) + " drawn twice");
    }
    return true;
}

struct Layout
{
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(Size * Size, Black);
    int x = 0, y = 0, rowHeight = 0;

    void set(int px, int py, std::uint8_t colour) { pixels[py * Size + px] = colour; }

    // Starts a new row of cells of that height when the kind changes or the
    // row is full; false when the image is full.
    bool place(int width, int height, int& cx, int& cy)
    {
        if (rowHeight != height || x + width > Size) {
            y += rowHeight;
            x = 0;
            rowHeight = height;
        }
        if (y + height > Size)
            return false;
        cx = x;
        cy = y;
        x += width;
        return true;
    }
};

bool layOut(const std::map<int, Glyph>& glyphs, Layout& layout)
{
    const int last = glyphs.rbegin()->first;
    for (int code = FirstCode; code <= last; ++code) {
        const auto found = glyphs.find(code);
        int cx = 0, cy = 0;
        if (found == glyphs.end()) {
            // An empty one-pixel glyph keeps the numbering of the codes after it.
            if (!layout.place(2, 2, cx, cy))
                return fail("the glyphs do not fit the image");
            layout.set(cx, cy, Red);
            layout.set(cx + 1, cy + 1, Yellow);
            continue;
        }
        if (!layout.place(CellWidth, CellHeight, cx, cy))
            return fail("the glyphs do not fit the image");
        layout.set(cx, cy, Red);
        for (int row = 0; row < GlyphHeight; ++row)
            for (int column = 0; column < GlyphWidth; ++column)
                if (found->second[row][column] == '#')
                    layout.set(cx + column, cy + 1 + row, White);
        layout.set(cx + BoxWidth, cy + BoxHeight, Yellow);
    }
    // The reader takes the marker colours from the first pixels: the corner
    // is the first glyph's upper-left marker, then the lower-right colour
    // and the background.
    if (layout.pixels[1] != Black || layout.pixels[2] != Black)
        return fail("the first glyph's top row must be clear");
    layout.set(1, 0, Yellow);
    return true;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<std::uint8_t> bitmap(const Layout& layout)
{
    // Blue, green, red, reserved.
    const std::uint8_t palette[][4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 24, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}};
    const std::uint32_t colours = sizeof palette / sizeof palette[0];
    const std::uint32_t rowBytes = Size / 2;
    const std::uint32_t dataOffset = 14 + 40 + colours * 4;
    const std::uint32_t dataSize = rowBytes * Size;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, dataOffset + dataSize);
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, 40);
    put32(out, Size);
    put32(out, Size);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, dataSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, colours);
    put32(out, colours);
    for (const auto& entry : palette)
        out.insert(out.end(), entry, entry + 4);
    // Rows bottom up, two pixels a byte, the left one in the high half.
    for (int y = Size - 1; y >= 0; --y)
        for (int x = 0; x < Size; x += 2)
            out.push_back(static_cast<std::uint8_t>(layout.pixels[y * Size + x] << 4 | layout.pixels[y * Size + x + 1]));
    return out;
}

bool writeSource(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path);
    if (!out)
        return fail(std::string("cannot write ") + path);
    out << "// Made by zanith_fontimage from the built-in font's text-art table.\n"
           "#include \"zanith/gui/BuiltInFontData.h\"\n\n"
           "namespace zanith {\nnamespace gui {\n\n"
           "const std::uint8_t BuiltInFontData[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ',';
    out << "\n};\n\nconst std::uint32_t BuiltInFontDataSize = " << bytes.size()
        << ";\n\n} // namespace gui\n} // namespace zanith\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zanith_fontimage <table.txt> <out.cpp>\n");
        return 2;
    }
    std::map<int, Glyph> glyphs;
    if (!readTable(argv[1], glyphs))
        return 1;
    if (glyphs.empty() || glyphs.begin()->first != FirstCode)
        return fail("the table must start with the space"), 1;
    Layout layout;
    if (!layOut(glyphs, layout))
        return 1;
    return writeSource(argv[2], bitmap(layout)) ? 0 : 1;
}
