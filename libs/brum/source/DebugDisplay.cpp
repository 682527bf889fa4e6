#include "brum/DebugDisplay.h"

namespace brum {

DebugDisplay* DebugDisplay::sDebugDisplay = nullptr;

DebugDisplay::DebugDisplay()
{
    sDebugDisplay = this;
    Reserve(64);
}

DebugDisplay::~DebugDisplay()
{
    if (sDebugDisplay == this)
        sDebugDisplay = nullptr;
}

void DebugDisplay::Reserve(std::uint32_t count)
{
    if (mItems.capacity() < count)
        mItems.reserve(count);
}

void DebugDisplay::Clear()
{
    std::vector<Item>().swap(mItems);
}

void DebugDisplay::Render()
{
    if (mItems.empty() || !mRenderer)
        return;
    mRenderer->Begin();
    for (const Item& item : mItems)
        mRenderer->Draw(item);
    mRenderer->End();
}

DebugDisplay::Item& DebugDisplay::Append(ItemKind kind, std::int32_t x, std::int32_t y)
{
    Item& item = mItems.emplace_back();
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.colour = mColour;
    return item;
}

void DebugDisplay::AddText(const char* text, std::int32_t x, std::int32_t y)
{
    Append(ITEM_TEXT, x, y).text = text ? text : "";
}

void DebugDisplay::AddChar(char character, std::int32_t x, std::int32_t y)
{
    Append(ITEM_CHAR, x, y).character = character;
}

void DebugDisplay::AddBox(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    Item& item = Append(ITEM_BOX, a, b);
    item.z = c;
    item.w = d;
}

void DebugDisplay::AddString(const char* text, std::int32_t x, std::int32_t y)
{
    if (!text)
        return;
    std::int32_t cx = x;
    std::int32_t cy = y;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            cx = x;
            cy += mLineHeight;
        } else {
            AddChar(*c, cx, cy);
            cx += mCharAdvance;
        }
    }
}

void DebugDisplay::DrawString(const char* text, std::int32_t x, std::int32_t y, std::uint32_t flags)
{
    if (flags & 1)
        AddString(text, x, y);
    AddString(text, x, y);
}

} // namespace brum
