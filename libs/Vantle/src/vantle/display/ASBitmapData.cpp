#include "vantle/display/ASBitmapData.h"

#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/StandardMembers.h"

#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/CImage.h"

namespace vantle {

namespace {

ASBitmapData* bitmapDataOf(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_BITMAP_DATA) ? static_cast<ASBitmapData*>(fn.thisPtr) : nullptr;
}

zanith::video::IVideoDriver* videoDriverOf(Player* player)
{
    PlayerContext* context = player ? player->getContext() : nullptr;
    return context ? context->getVideoDriver() : nullptr;
}

// The largest side a render target may have: the driver's texture limit,
// never above kMaxSide.
std::int32_t largestSide(Player* player)
{
    PlayerContext* context = player ? player->getContext() : nullptr;
    return context ? context->getLargestTextureSide(ASBitmapData::kMaxSide) : ASBitmapData::kMaxSide;
}

} // namespace

ASBitmapData::ASBitmapData(Player* player)
    : ASObject(player)
{
}

ASBitmapData::~ASBitmapData() = default;

bool ASBitmapData::is(int classId) const
{
    return classId == CLASS_BITMAP_DATA || ASObject::is(classId);
}

bool ASBitmapData::getStandardMember(int member, ASValue* out)
{
    // The bitmap's own size: the root movie's size would be a wrong answer
    // for any bitmap not made at the movie's size.
    switch (member) {
    case M_WIDTH:
        out->setNumber(double(m_width));
        return true;
    case M_HEIGHT:
        out->setNumber(double(m_height));
        return true;
    default:
        return ASObject::getStandardMember(member, out);
    }
}

void ASBitmapData::create(std::int32_t w, std::int32_t h)
{
    m_width = w;
    m_height = h;
    m_bitmapInfo = nullptr;
    const std::int32_t largest = largestSide(getPlayer());
    if (w < 1 || h < 1 || w > largest || h > largest) {
        logError("BitmapData: no bitmap of %d x %d (sides 1 to %d)\n", w, h, largest);
        return;
    }
    RenderHandler* handler = s_render_handler;
    if (!handler)
        return;
    BitmapInfo::Params params;
    params.format = BitmapInfo::Params::RENDER_TARGET;
    params.width = w;
    params.height = h;
    params.name = "BitmapData";
    m_bitmapInfo = handler->createBitmapInfo(params);
}

void ASBitmapData::setBitmapInfo(BitmapInfo* bitmap)
{
    m_bitmapInfo = bitmap;
    m_width = bitmap ? bitmap->width : 0;
    m_height = bitmap ? bitmap->height : 0;
}

void ASBitmapData::queueDraw(Character* object)
{
    // Without a bitmap there is nothing to draw into.
    Root* root = getRoot();
    if (!object || !m_bitmapInfo || !root)
        return;
    PendingDraw entry;
    entry.object = object;
    m_pendingDraws.push_back(entry);
    root->addPendingBitmapDraw(this);
}

void ASBitmapData::drawEntry(Character* object)
{
    SmartPtr<Character> hold(object);
    SmartPtr<Character> parent(object->getParent());
    const Matrix matrix = object->getMatrix();
    const CxForm cxForm = object->getCxForm();
    // Drawn as a top-level object without its own transforms; it stays in
    // its parent's display list.
    object->setParent(nullptr);
    object->useSharedIdentities();
    object->display();
    object->setParent(parent.get());
    // Always written back as the object's own copies, with the parent chain
    // marked changed.
    object->setMatrix(matrix);
    object->setCxForm(cxForm);
}

void ASBitmapData::renderPendingDraws()
{
    SmartPtr<ASBitmapData> hold(this);
    RenderHandler* handler = s_render_handler;
    Player* player = getPlayer();
    if (!handler || !player || !m_bitmapInfo) {
        m_pendingDraws.resize(0);
        return;
    }
    // Batches queued so far belong to the target in use before.
    handler->switchRenderTarget(m_bitmapInfo.get());
    // The pass clips to the bitmap, not to the stage.
    const RenderHandler::ClipState clips = handler->saveClipState();
    Rect whole;
    whole.xMax = float(m_width);
    whole.yMax = float(m_height);
    handler->setClipRect(whole);
    handler->setPlayerContext(player->getContext());
    handler->setCurrentRoot(getRoot());
    handler->beginDisplay(RGBA{255, 255, 255, 255}, 0, 0, m_width, m_height, 0.0f, float(m_width), 0.0f,
        float(m_height));
    // The entries are taken out first (the queue keeps its room): a display
    // callback may queue more, which then wait for the next frame.
    array<PendingDraw> entries(m_pendingDraws);
    m_pendingDraws.resize(0);
    for (std::int32_t i = 0; i < entries.size(); ++i) {
        Character* object = entries[i].object.get();
        if (entries[i].kind == 0 && object)
            drawEntry(object);
    }
    handler->endDisplay();
    handler->setPlayerContext(nullptr);
    handler->setCurrentRoot(nullptr);
    // The captured pixels must hold every draw of the pass.
    handler->flushPendingBatches();
    if (zanith::video::IVideoDriver* driver = videoDriverOf(player))
        m_image = driver->readPixels(zanith::core::recti(0, 0, 0, 0));
    handler->setRenderTarget(nullptr);
    handler->restoreClipState(clips);
}

std::int32_t ASBitmapData::pixelAt(std::int32_t x, std::int32_t y) const
{
    if (!m_image || x < 0 || y < 0)
        return 0;
    const std::uint32_t height = m_image->getHeight();
    if (std::uint32_t(y) >= height)
        return 0;
    const zanith::video::SColor color = m_image->getPixel(std::uint32_t(x), height - 1 - std::uint32_t(y));
    const std::uint32_t argb =
        color.getAlpha() << 24 | color.getRed() << 16 | color.getGreen() << 8 | color.getBlue();
    return std::int32_t(argb);
}

ASObject* ASBitmapData::newOp(Player* player)
{
    return new ASBitmapData(player);
}

void ASBitmapData::init(const FunctionCall& fn)
{
    ASBitmapData* bitmap = bitmapDataOf(fn);
    if (!bitmap)
        return;
    // A missing side counts as 0 and so makes no bitmap; transparency and
    // fill colour are not used.
    bitmap->create(fn.arg(0).toInt(), fn.arg(1).toInt());
}

void ASBitmapData::draw(const FunctionCall& fn)
{
    ASBitmapData* bitmap = bitmapDataOf(fn);
    if (!bitmap)
        return;
    ASObject* source = fn.arg(0).toObject();
    if (source && source->is(CLASS_CHARACTER))
        bitmap->queueDraw(static_cast<Character*>(source));
}

void ASBitmapData::getPixel(const FunctionCall& fn)
{
    ASBitmapData* bitmap = bitmapDataOf(fn);
    if (!bitmap || !fn.result)
        return;
    fn.result->setNumber(double(bitmap->pixelAt(fn.arg(0).toInt(), fn.arg(1).toInt())));
}

} // namespace vantle
