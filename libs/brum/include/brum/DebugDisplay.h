#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brum {

// The on-screen debug overlay as a display list: code appends text, characters
// and boxes, a renderer supplied by the application draws them, and the list is
// emptied once per frame. Main thread only.
class DebugDisplay
{
public:
    enum ItemKind
    {
        ITEM_TEXT = 0,
        ITEM_CHAR = 1,
        ITEM_BOX = 2,
    };

    struct Item
    {
        std::int32_t kind = ITEM_TEXT;
        std::int32_t x = 0;
        std::int32_t y = 0;
        // The third and fourth coordinate of a box.
        std::int32_t z = 0;
        std::int32_t w = 0;
        std::uint32_t colour = 0;
        char character = 0;
        std::string text;
    };

    // How items are drawn is the renderer's business.
    class Renderer
    {
    public:
        virtual ~Renderer() = default;
        virtual void Begin() = 0;
        virtual void End() = 0;
        virtual void Draw(const Item& item) = 0;
    };

    // The one debug display while it exists, else null.
    static DebugDisplay* sDebugDisplay;

    DebugDisplay();
    ~DebugDisplay();
    DebugDisplay(const DebugDisplay&) = delete;
    DebugDisplay& operator=(const DebugDisplay&) = delete;

    void Reserve(std::uint32_t count);
    // Destroys every item and releases the list's storage.
    void Clear();
    void Render();

    void AddText(const char* text, std::int32_t x, std::int32_t y);
    void AddChar(char character, std::int32_t x, std::int32_t y);
    void AddBox(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
    // One character item per character; a line feed starts a new line.
    void AddString(const char* text, std::int32_t x, std::int32_t y);
    // Flag bit 0 adds the string once more at the same position.
    void DrawString(const char* text, std::int32_t x, std::int32_t y, std::uint32_t flags);

    void SetRenderer(Renderer* renderer) { mRenderer = renderer; }
    Renderer* GetRenderer() const { return mRenderer; }
    void SetColour(std::uint32_t colour) { mColour = colour; }
    std::uint32_t GetColour() const { return mColour; }
    void SetLineHeight(std::int32_t height) { mLineHeight = height; }
    std::int32_t GetLineHeight() const { return mLineHeight; }
    void SetCharAdvance(std::int32_t advance) { mCharAdvance = advance; }
    std::int32_t GetCharAdvance() const { return mCharAdvance; }
    const std::vector<Item>& GetItems() const { return mItems; }

private:
    Item& Append(ItemKind kind, std::int32_t x, std::int32_t y);

    std::vector<Item> mItems;
    Renderer* mRenderer = nullptr;
    std::uint32_t mColour = 0xFFFFFFFFu;
    std::int32_t mLineHeight = 15;
    // The step of a fixed-width debug font.
    std::int32_t mCharAdvance = 8;
};

} // namespace brum
