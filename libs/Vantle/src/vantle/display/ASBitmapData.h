#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/script/ASObject.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class CImage;
} // namespace video
} // namespace zanith

namespace vantle {

class Character;
struct FunctionCall;

// A version-3 BitmapData: an off-screen render-target bitmap. "draw" queues
// display objects; the root carries the queue out before its next frame and
// captures the pixels, which "getPixel" reads from then on.
class ASBitmapData : public ASObject
{
public:
    // Sides beyond this (or the driver's texture limit) make no render target.
    static constexpr std::int32_t kMaxSide = 4096;

    explicit ASBitmapData(Player* player);
    ~ASBitmapData() override;

    bool is(int classId) const override;
    bool getStandardMember(int member, ASValue* out) override;

    // Stores the size and asks the render handler for a render target of it;
    // a size outside 1 to the largest texture side makes none (logged).
    void create(std::int32_t w, std::int32_t h);
    // Appends a draw of object and registers with the root once.
    void queueDraw(Character* object);
    // The drawing pass: every queued object drawn into the render target
    // with its own transforms set aside, then the pixels captured. Virtual
    // so that a root's tests can watch the pass.
    virtual void renderPendingDraws();
    // The captured colour at (x, y), top-down, as signed 0xAARRGGBB; 0
    // before the first pass or outside the image.
    std::int32_t pixelAt(std::int32_t x, std::int32_t y) const;
    // Shows bitmap (a loaded image) at its own size.
    void setBitmapInfo(BitmapInfo* bitmap);

    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    BitmapInfo* getBitmapInfo() const { return m_bitmapInfo.get(); }
    std::int32_t getPendingDrawCount() const { return m_pendingDraws.size(); }
    zanith::video::CImage* getImage() const { return m_image.get(); }

    static ASObject* newOp(Player* player);
    // The script natives; a receiver that is not a bitmap data does nothing.
    static void init(const FunctionCall& fn);
    static void draw(const FunctionCall& fn);
    static void getPixel(const FunctionCall& fn);

private:
    struct PendingDraw
    {
        std::int32_t kind = 0; // 0: a display object
        weak_ptr<Character> object;
    };
    void drawEntry(Character* object);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    array<PendingDraw> m_pendingDraws;
    SmartPtr<BitmapInfo> m_bitmapInfo;
    boost::intrusive_ptr<zanith::video::CImage> m_image;
};

} // namespace vantle
