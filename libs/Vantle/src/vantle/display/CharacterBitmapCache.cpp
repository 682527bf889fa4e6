// The bitmap cache of a character: rendering it into a bitmap and drawing
// that bitmap in its place.
#include "vantle/display/Box3.h"
#include "vantle/display/Character.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/render/DummyBitmapInfo.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/display/display3D.h"
#include "vantle/geometry/Matrix4.h"
#include "vantle/geometry/finite.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"

namespace vantle {

namespace {

// Largest side of a cache bitmap, in pixels: what GL drivers commonly allow.
constexpr std::int32_t kMaxCacheSide = 4096;

// The smallest power of two not below pixels, at least 1 and at most
// largest; a span that is not a finite number gives 1.
std::int32_t cacheSide(float pixels, std::int32_t largest)
{
    if (!(pixels > 1.0f && pixels <= 3.4028235e38f))
        return 1;
    std::int32_t side = 1;
    while (side * 2 <= largest && float(side) < pixels)
        side *= 2;
    return side;
}

// kMaxCacheSide, or the video driver's smaller texture limit.
std::int32_t largestCacheSide(Character* character)
{
    Player* player = character->getPlayer();
    PlayerContext* context = player ? player->getContext() : nullptr;
    return context ? context->getLargestTextureSide(kMaxCacheSide) : kMaxCacheSide;
}

Root* cacheRootOf(Character* character)
{
    Player* player = character->getPlayer();
    return player ? player->getRoot() : nullptr;
}

// The character's box in its own coordinates: its 3D box seen through the
// root's perspective (points at depth 0 keep their place).
Rect ownBounds(Character* character, Root* root)
{
    Box3 box;
    character->getBounds3D(Matrix4(), &box);
    Rect bounds = Rect::empty();
    if (box.isEmpty())
        return bounds;
    getBoxExtent(box, root, &bounds);
    // A box that is not finite is treated as empty.
    if (finiteOrZero(bounds.xMin) != bounds.xMin || finiteOrZero(bounds.xMax) != bounds.xMax
        || finiteOrZero(bounds.yMin) != bounds.yMin || finiteOrZero(bounds.yMax) != bounds.yMax)
        return Rect::empty();
    return bounds;
}

float span(float low, float high)
{
    return high > low ? high - low : 0.0f;
}

} // namespace

void Character::updateBitmapCache()
{
    refreshWorldTransforms();
    RenderHandler* handler = s_render_handler;
    if (!m_bitmapCacheDirty || !handler)
        return;

    // Rendered on its own: no parent, no local transforms.
    Character* parent = getParent();
    const Matrix savedMatrix = *m_matrix;
    const CxForm savedCxForm = *m_cxForm;
    m_parent = nullptr;
    if (m_matrix != &Matrix::identity)
        placeMatrix(&Matrix::identity);

    Root* root = cacheRootOf(this);
    const Rect bounds = ownBounds(this, root);
    const float width = span(bounds.xMin, bounds.xMax);
    const float height = span(bounds.yMin, bounds.yMax);
    const float scale = root ? root->getPixelScale() : 1.0f;
    const std::int32_t largest = largestCacheSide(this);
    const std::int32_t w = cacheSide(scale * width, largest);
    const std::int32_t h = cacheSide(scale * height, largest);
    if (!m_cacheBitmap || m_cacheBitmap->width != w || m_cacheBitmap->height != h) {
        BitmapInfo::Params params;
        params.format = BitmapInfo::Params::RENDER_TARGET;
        params.width = w;
        params.height = h;
        params.name = "BitmapCache";
        m_cacheBitmap = render::createBitmapInfo(params);
    }
    m_cacheBounds = bounds;
    const float quad[8] = {0.0f, 0.0f, float(w), 0.0f, 0.0f, float(h), float(w), float(h)};
    for (int i = 0; i < 8; ++i)
        m_cacheQuad[i] = quad[i];

    handler->switchRenderTarget(m_cacheBitmap.get());

    // The box is stretched over the movie frame, which the bitmap shows.
    const float stageWidth = root ? float(root->getMovieWidth()) : 0.0f;
    const float stageHeight = root ? float(root->getMovieHeight()) : 0.0f;
    Matrix toBitmap;
    toBitmap.m[0][0] = finiteOrZero(stageWidth / (bounds.xMax - bounds.xMin));
    toBitmap.m[1][1] = finiteOrZero(stageHeight / (bounds.yMax - bounds.yMin));
    toBitmap.m[0][2] = finiteOrZero(-bounds.xMin * toBitmap.m[0][0]);
    toBitmap.m[1][2] = finiteOrZero(-bounds.yMin * toBitmap.m[1][1]);
    setMatrix(toBitmap);
    if (m_cxForm != &CxForm::identity)
        placeCxForm(&CxForm::identity);

    handler->renderToCache = 1;
    display();

    // Put back with the parent in place, so its chain hears of the change.
    m_parent = parent;
    setMatrix(savedMatrix);
    setCxForm(savedCxForm);

    // The contents' world transforms were last worked out inside the bitmap;
    // the whole subtree is brought back to its place on the stage, so hit
    // tests and coordinate conversions below a cached character stay right.
    updateWorldMatrix();
    updateWorldCxForm();
    handler->renderToCache = 0;
    m_bitmapCacheDirty = false;
    handler->switchRenderTarget(nullptr);
}

void Character::drawBitmapCache(Character* mask)
{
    RenderHandler* handler = s_render_handler;
    if (!handler || !m_cacheBitmap)
        return;
    const float w = float(m_cacheBitmap->width);
    const float h = float(m_cacheBitmap->height);
    Matrix quadToOwn;
    quadToOwn.m[0][0] = finiteOrZero((m_cacheBounds.xMax - m_cacheBounds.xMin) / w);
    quadToOwn.m[1][1] = finiteOrZero((m_cacheBounds.yMax - m_cacheBounds.yMin) / h);
    quadToOwn.m[0][2] = finiteOrZero(m_cacheBounds.xMin);
    quadToOwn.m[1][2] = finiteOrZero(m_cacheBounds.yMin);
    Matrix drawing = getWorldMatrix();
    drawing.concatenate(quadToOwn);

    const DrawRecord record = DrawRecord::quad(m_cacheQuad, m_cacheBounds);

    const bool masked = mask && mask->m_cacheBitmap && !mask->m_bitmapCacheDirty;
    if (masked)
        handler->flushPendingBatches();
    handler->currentMatrix = drawing;
    handler->currentCxForm = getWorldCxForm();
    handler->currentBitmap = m_cacheBitmap.get();
    handler->currentBitmapMatrix = Matrix::identity;
    if (masked) {
        handler->drawMaskedMesh(record, mask->m_cacheBitmap.get(), mask->m_cacheBounds, m_cacheBounds,
            mask->getWorldMatrix(), m_worldMatrix);
    } else {
        handler->drawIndexed(record);
    }
}

} // namespace vantle
