/*
 * Keeps pictures of characters that have filters in one shared 256 x 256 texture, so that they can
 * be drawn as a bitmap. Each update drops entries of dead characters, walks the visible tree,
 * gives new or dirty characters a region, and then renders dirty entries: the character is drawn
 * alone, read back from the render handler, converted and copied into the texture. drawCached
 * later draws that region in place of the character, using the entries and regions the last update
 * left.
 */
#include "vantle/render/FilterEngine.h"

#include "vantle/core/log.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/player/Root.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/script/ClassId.h"
#include "vantle/text/FreeTypeGlyphProvider.h"

#include <cmath>
#include <cstring>

namespace vantle {

namespace {

constexpr std::int32_t kCacheSide = 256;
// Bounds wider than this (from content) are not worth a region.
constexpr float kLargestExtent = float(kCacheSide);

// What a region's pixels may be taken for: a finite, non-negative extent.
float extentOf(float low, float high)
{
    const float extent = high - low;
    return std::isfinite(extent) && extent > 0.0f ? extent : 0.0f;
}

// Clamps at the top only and drops the fraction, so factor must not be negative: 2.0 times 200
// gives 255, 1.5 times 25 gives 37.
std::uint8_t filterEngineScaled(float factor, std::uint8_t value)
{
    const float v = factor * float(value);
    return v >= 255.0f ? 255 : std::uint8_t(v);
}

} // namespace

FilterEngine* FilterEngine::s_instance = nullptr;

FilterEngine::FilterEngine()
    : TextureCache(kCacheSide, kCacheSide, 4, false)
{
    if (BitmapInfo* bitmap = getBitmap())
        bitmap->createTexture();
}

void FilterEngine::createInstance()
{
    if (!s_instance)
        s_instance = new FilterEngine();
}

// Clearing the pointer lets createInstance build a new engine afterwards.
void FilterEngine::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

std::int32_t FilterEngine::regionSide(float extent)
{
    // Written as a negation so that NaN also ends up with one cell.
    if (!(extent > 0.0f))
        return kCellSize;
    // Capped at 512 before the cast, because converting a float too large for the integer is
    // undefined. The cap still exceeds the side of the texture, so an oversized extent is not
    // mistaken for one that fits.
    const std::int32_t whole = extent < kLargestExtent * 2.0f ? std::int32_t(extent) : std::int32_t(kLargestExtent * 2.0f);
    const std::int32_t side = (whole + kCellSize - 1) / kCellSize * kCellSize;
    return side < kCellSize ? kCellSize : side;
}

// Swaps the first and third byte of each pixel, so 10, 20, 30, 255 becomes 30, 20, 10, 255. Partly
// transparent pixels also have all four bytes, alpha included, scaled by 255 over the table entry
// for their alpha.
void FilterEngine::convertReadBack(std::uint8_t* p, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i, p += 4) {
        const std::uint8_t b0 = p[0], b1 = p[1], b2 = p[2], a = p[3];
        if (a == 0 || a == 255) {
            p[0] = b2;
            p[2] = b0;
            continue;
        }
        const float f = 255.0f / float(sqrt_table[a]);
        p[0] = filterEngineScaled(f, b2);
        p[1] = filterEngineScaled(f, b1);
        p[2] = filterEngineScaled(f, b0);
        p[3] = filterEngineScaled(f, a);
    }
}

void FilterEngine::collect(Character* character)
{
    // Returning here skips the whole subtree, so filtered children of a hidden character are not
    // collected either.
    if (!character || !character->isVisible() || character->getWorldCxForm().m[3][0] == 0.0f)
        return;
    if (character->getEffect().filters.size() > 0)
        m_characters.push_back(character);
    // Only sprites may be cast to a container below; other kinds have been collected already if
    // they carry filters.
    if (!character->is(CLASS_SPRITE_INSTANCE))
        return;
    DisplayList& children = static_cast<ASDisplayObjectContainer*>(character)->getDisplayList();
    for (std::int32_t i = 0; i < children.size(); ++i)
        collect(children.getCharacter(i));
}

TextureCache::Region* FilterEngine::regionFor(const Rect& bounds)
{
    return allocate(regionSide(extentOf(bounds.xMin, bounds.xMax)), regionSide(extentOf(bounds.yMin, bounds.yMax)));
}

void FilterEngine::update(Root* root)
{
    m_characters.resize(0);
    // Entries whose character is gone go first: their address may be taken
    // by a new character by now.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.character.get() ? std::next(it) : m_entries.erase(it);
    if (!root)
        return;
    collect(root->getRootMovie());

    bool failed = false;
    for (Character* character : m_characters) {
        auto found = m_entries.find(character);
        // A clean entry keeps its region and its old bounds; a changed size is noticed only once
        // the entry is dirty.
        if (found != m_entries.end() && !found->second.dirty)
            continue;
        Rect bounds = Rect::empty();
        character->getBounds(&bounds);
        Key key;
        const std::uint64_t address = std::uint64_t(reinterpret_cast<std::uintptr_t>(character));
        std::memcpy(key.bytes, &address, sizeof address);
        Region* region = findUsed(key);
        if (!region)
            region = regionFor(bounds);
        Entry& entry = found != m_entries.end() ? found->second : m_entries[character];
        entry.character = character;
        entry.bounds = bounds;
        entry.region = region;
        if (!region)
            failed = true;
    }
    // The reset gives up every region, including those of clean entries, so all of them are
    // allocated again and marked dirty to be redrawn at their new place. An entry that still gets
    // none stays dirty and is tried again by a later update.
    if (failed) {
        reset();
        for (auto& [character, entry] : m_entries) {
            entry.region = regionFor(entry.bounds);
            entry.dirty = 1;
            if (!entry.region)
                logError("filter texture cache allocation failed\n");
        }
    }
    for (auto& [character, entry] : m_entries)
        if (entry.region && entry.dirty)
            render(entry, root);
}

void FilterEngine::render(Entry& entry, Root* root)
{
    RenderHandler* handler = s_render_handler;
    // The strong references keep the character and its parent alive while the link between them is
    // cut.
    SmartPtr<Character> character(entry.character.get());
    if (!handler || !character)
        return;
    handler->reservedHook1();
    SmartPtr<Character> parent(character->getParent());
    const Matrix matrix = character->getMatrix();
    const CxForm cxForm = character->getCxForm();
    // Drawn on its own: no parent, no colour transform, its own matrix.
    character->setCxForm(CxForm());
    character->setParent(nullptr);
    character->setMatrix(matrix);

    std::int32_t x = 0, y = 0;
    getRegionOrigin(entry.region, &x, &y);
    const Rect& b = entry.bounds;
    const std::int32_t w = std::int32_t(extentOf(b.xMin, b.xMax));
    const std::int32_t h = std::int32_t(extentOf(b.yMin, b.yMax));
    // While this is set, drawCached answers false for the character, so it cannot be drawn from
    // the region that is being filled.
    m_drawing = character.get();
    // The vertical bounds go in as yMax, yMin, the reverse of the x pair. The rows read back are
    // copied in the order they arrive, so the two steps must change together.
    handler->beginDisplay(RGBA{255, 255, 255, 255}, x, y, w, h, b.xMin, b.xMax, b.yMax, b.yMin);
    character->display();
    handler->endDisplay();
    m_drawing = nullptr;

    character->setParent(parent.get());
    character->setMatrix(matrix);
    character->setCxForm(cxForm);

    // Cleared before the early return, so empty bounds do not cause a redraw on every update.
    entry.dirty = 0;
    if (w <= 0 || h <= 0)
        return;
    // The region holds at most its own cells: what the bounds claim beyond
    // them is not read back.
    const std::int32_t rw = std::min(w, entry.region->width * kCellSize);
    const std::int32_t rh = std::min(h, entry.region->height * kCellSize);
    const std::size_t bytes = std::size_t(rw) * std::size_t(rh) * 4;
    if (m_pixels.size() < bytes)
        m_pixels.resize(bytes, 0);
    // The read position counts from the opposite vertical edge: with a viewport 600 high, y 32 and
    // rh 50 it is 518.
    handler->reservedHook2(x, root->getViewport().height - rh - y, rw, rh, m_pixels.data());
    convertReadBack(m_pixels.data(), rw * rh);

    BitmapInfo* bitmap = getBitmap();
    std::uint8_t* texels = bitmap ? bitmap->lock() : nullptr;
    if (!texels)
        return;
    const std::size_t row = std::size_t(rw) * 4;
    // Source rows are tightly packed while texture rows span the full width, so each is copied
    // separately. At x 32, y 64 the first row starts at byte (64 * 256 + 32) * 4 = 65664.
    for (std::int32_t r = 0; r < rh; ++r)
        std::memcpy(texels + (std::size_t(y + r) * std::size_t(getWidth()) + std::size_t(x)) * 4,
            m_pixels.data() + std::size_t(r) * row, row);
    bitmap->unlock();
}

bool FilterEngine::drawCached(Character* character)
{
    if (!character || character == m_drawing || m_entries.empty())
        return false;
    auto found = m_entries.find(character);
    // The weak reference is compared too, since a new character may have taken the address of one
    // that died after the last update.
    if (found == m_entries.end() || !found->second.region || found->second.character.get() != character)
        return false;
    const Entry& entry = found->second;
    RenderHandler* handler = s_render_handler;
    // True means the caller has nothing left to draw, which also holds without a handler.
    if (!handler)
        return true;
    std::int32_t x = 0, y = 0;
    getRegionOrigin(entry.region, &x, &y);
    const float w = extentOf(entry.bounds.xMin, entry.bounds.xMax);
    const float h = extentOf(entry.bounds.yMin, entry.bounds.yMax);
    const float W = float(getWidth());
    const float H = float(getHeight());
    // Texture coordinates are fractions of the sheet: x 64 with width 32 spans 0.25 to 0.375.
    const Rect uv{float(x) / W, (float(x) + w) / W, float(y) / H, (float(y) + h) / H};
    // The picture was made without a colour transform, so the current world one is applied here by
    // transforming white into a tint, unpacked from the lowest byte up.
    const std::uint32_t packed = character->getWorldCxForm().transform(0xFFFFFFFFu);
    const RGBA color{std::uint8_t(packed), std::uint8_t(packed >> 8), std::uint8_t(packed >> 16),
        std::uint8_t(packed >> 24)};
    // The image holds the bounds in the parent's space: drawn there, it
    // covers what the character itself would.
    Character* parent = character->getParent();
    const Matrix placement = parent ? parent->getWorldMatrix() : Matrix();
    handler->drawBitmap(placement, getBitmap(), entry.bounds, uv, color);
    return true;
}

} // namespace vantle
