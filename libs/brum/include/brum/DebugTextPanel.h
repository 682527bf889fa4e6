#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace brum {

// Formatted lines of debug text kept across frames and re-emitted into the
// debug display on request.
class DebugTextPanel
{
public:
    enum LineFlags
    {
        LINE_BOLD = 0x1,
    };

    struct Line
    {
        std::string text;
        std::uint32_t colour = 0;
        std::uint32_t flags = 0;
        // The next line goes one line height lower.
        bool lineBreak = false;
    };

    // Each line is cut to 255 characters.
    void Printf(std::uint32_t flags, const char* format, ...);
    void Print(const char* format, ...);
    void Println(const char* format, ...);
    // Adds every line to the debug display, starting at (x, y).
    void Draw(std::int32_t x, std::int32_t y) const;

    void SetColour(std::uint32_t colour) { mColour = colour; }
    std::uint32_t GetColour() const { return mColour; }
    const std::vector<Line>& GetLines() const { return mLines; }

private:
    void Append(std::uint32_t flags, bool lineBreak, const char* format, va_list arguments);

    std::vector<Line> mLines;
    std::uint32_t mColour = 0xFFFFFFFFu;
};

} // namespace brum
