#include "brum/DebugTextPanel.h"

#include "brum/DebugDisplay.h"
#include "brum/Formatter.h"

#include <cstdarg>

namespace brum {

void DebugTextPanel::Append(std::uint32_t flags, bool lineBreak, const char* format, va_list arguments)
{
    char buffer[256];
    Vsnprintf(buffer, sizeof(buffer), format, arguments);
    Line line;
    line.text = buffer;
    line.colour = mColour;
    line.flags = flags;
    line.lineBreak = lineBreak;
    mLines.push_back(std::move(line));
}

void DebugTextPanel::Printf(std::uint32_t flags, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Append(flags, true, format, arguments);
    va_end(arguments);
}

void DebugTextPanel::Print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Append(0, false, format, arguments);
    va_end(arguments);
}

void DebugTextPanel::Println(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Append(0, true, format, arguments);
    va_end(arguments);
}

void DebugTextPanel::Draw(std::int32_t x, std::int32_t y) const
{
    DebugDisplay* display = DebugDisplay::sDebugDisplay;
    if (mLines.empty() || !display)
        return;
    std::int32_t cy = y;
    for (const Line& line : mLines) {
        display->SetColour(line.colour);
        display->DrawString(line.text.c_str(), x, cy, 0);
        if (line.flags & LINE_BOLD)
            display->DrawString(line.text.c_str(), x + 1, cy, 0);
        if (line.lineBreak)
            cy += display->GetLineHeight();
    }
}

} // namespace brum
