/*
 * Turns renderer calls into lines of text so that a test can compare what was drawn, and in what
 * order, as plain strings. Constructing the handler makes it the global render handler, and
 * destroying it puts the earlier one back. Each override formats its arguments through the small
 * static helpers and appends one line to the log, which is either the handler's own or one shared
 * with the caller. A few overrides then call the base class as well, so that its handling of the
 * call still takes place.
 */
#pragma once

#include "vantle/core/MemBuf.h"
#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/render/RenderHandler.h"
#include "support/CountingBitmapInfo.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vantle_test {

// One ordered log of what the display tree did: draws, renderer calls and
// events, as short texts.
using CallLog = std::vector<std::string>;

// The renderer seam: installed for its lifetime, it records every call made
// of it, as a text with its arguments, and answers bitmaps with counting
// bitmaps.
class RecordingRenderHandler : public vantle::RenderHandler
{
public:
    // With a log of its own (what vantle::init makes through a maker).
    RecordingRenderHandler()
        : m_log(&m_ownLog)
        , m_previous(vantle::s_render_handler)
    {
        // The previous handler was read in the initializer list, before this assignment; the other
        // order would save this object as its own predecessor.
        vantle::s_render_handler = this;
    }
    explicit RecordingRenderHandler(CallLog& log)
        : m_log(&log)
        , m_previous(vantle::s_render_handler)
    {
        // The log is held by address, so the caller's log must outlive the handler.
        vantle::s_render_handler = this;
    }
    // Handlers may nest but must be destroyed in reverse order. If A is made before B and
    // destroyed first, B's destructor would put the dead A back as the global handler.
    ~RecordingRenderHandler() override { vantle::s_render_handler = m_previous; }
    // A copy would keep a log pointer into the original's own log, and its destructor would reset
    // the global handler a second time.
    RecordingRenderHandler(const RecordingRenderHandler&) = delete;
    RecordingRenderHandler& operator=(const RecordingRenderHandler&) = delete;

    const CallLog& log() const { return *m_log; }

    vantle::BitmapInfo* createBitmapInfo(const vantle::BitmapInfo::Params& params) override
    {
        // Format value 1, size 64 by 32 and the name "a" give "createBitmap 1 64x32 a"; with an
        // empty name the line ends after the size.
        m_log->push_back("createBitmap " + number(params.format) + " " + number(params.width) + "x"
            + number(params.height) + (*params.name.c_str() ? std::string(" ") + params.name.c_str() : std::string()));
        return new CountingBitmapInfo(params);
    }
    void flush() override { m_log->push_back("flush"); }
    void flushAll() override { m_log->push_back("flushAll"); }
    // "target <width>x<height>" or "target screen".
    void setRenderTarget(vantle::BitmapInfo* target) override
    {
        // A null target stands for the screen. The line is written before the base class runs, so
        // anything logged from within the base call would come after it.
        m_log->push_back(target ? "target " + number(target->width) + "x" + number(target->height) : "target screen");
        vantle::RenderHandler::setRenderTarget(target);
    }
    void restoreMovieTransforms() override { m_log->push_back("restore"); }
    void beginSubmitMask() override { m_log->push_back("beginMask"); }
    void endSubmitMask() override { m_log->push_back("endMask"); }
    void disableMask() override { m_log->push_back("disableMask"); }
    void beginLayer() override { m_log->push_back("beginLayer"); }
    void endLayer(const vantle::Effect& effect, const vantle::Rect& r) override
    {
        // Only the number of filters is logged, not their settings, so two effects with equally
        // many filters give the same line for the same rectangle.
        m_log->push_back("endLayer " + number(effect.filters.size()) + " " + rect(r));
    }
    void setBlendMode(std::int32_t mode) override { m_log->push_back("blend " + number(mode)); }
    void setMatrix(const vantle::Matrix& m) override { m_log->push_back("matrix " + matrix(m)); }
    void setCxForm(const vantle::CxForm& c) override
    {
        std::string text = "cxform";
        // Each row adds one pair, so a row holding 1 and 0 appends " 1,0".
        for (const auto& row : c.m)
            text += " " + number(row[0]) + "," + number(row[1]);
        m_log->push_back(text);
    }
    void fillStyleColor(std::int32_t side, const vantle::RGBA& c) override
    {
        m_log->push_back("fillColor " + number(side) + " " + color(c));
    }
    void fillStyleBitmap(std::int32_t side, vantle::BitmapInfo* bitmap, const vantle::Matrix& m,
        std::int32_t wrap) override
    {
        // The fields are side, bitmap size, matrix and wrap; a null bitmap is written as "none",
        // which keeps the number of fields the same.
        m_log->push_back("fillBitmap " + number(side) + " " + size(bitmap) + " " + matrix(m) + " " + number(wrap));
    }
    void lineStyleColor(const vantle::RGBA& c) override { m_log->push_back("lineColor " + color(c)); }
    void lineStyleWidth(float width) override { m_log->push_back("lineWidth " + number(width)); }
    void drawGlyphBatch(vantle::GlyphBatch* batch, vantle::Character*) override
    {
        // Logs how many runs the batch holds, with 0 for a null batch; an empty batch therefore
        // gives the same line as a null one.
        m_log->push_back("glyphBatch " + number(batch ? batch->getRuns().size() : 0));
    }
    void drawBitmap(const vantle::Matrix& m, vantle::BitmapInfo* bitmap, const vantle::Rect& coords,
        const vantle::Rect& uv, const vantle::RGBA& c) override
    {
        m_log->push_back("bitmap " + matrix(m) + " " + size(bitmap) + " " + rect(coords) + " " + rect(uv) + " " + color(c));
    }
    void drawVideoFrame(const vantle::Matrix& m, vantle::BitmapInfo* y, vantle::BitmapInfo* cb, vantle::BitmapInfo* cr,
        const vantle::Rect& coords, const vantle::Rect& uv, const vantle::RGBA& c) override
    {
        // The three plane sizes come in the order y, cb, cr, so a swap of planes with different
        // sizes shows in the log.
        m_log->push_back("video " + matrix(m) + " " + size(y) + " " + size(cb) + " " + size(cr) + " " + rect(coords)
            + " " + rect(uv) + " " + color(c));
    }
    void setBatchCapacity(std::int32_t kind, std::int32_t vertices) override
    {
        m_log->push_back("batchCapacity " + number(kind) + " " + number(vertices));
    }
    void setDebugDrawMode(std::int32_t mode) override { m_log->push_back("debugDraw " + number(mode)); }
    void resetTextureBindings() override { m_log->push_back("resetTextures"); }
    void reservedInit(std::int32_t, vantle::RenderHandler** installed) override
    {
        // The longer text appears only when the slot passed in already holds this very handler; a
        // null slot or another handler gives plain "init".
        m_log->push_back(installed && *installed == this ? "init installed" : "init");
    }
    void pushMatrix3D(const vantle::Matrix4& matrix, vantle::Character* owner) override
    {
        // A null owner is written as "-", which keeps it apart from an owner whose name is empty.
        m_log->push_back("push3D " + std::string(owner ? owner->getName().c_str() : "-"));
        vantle::RenderHandler::pushMatrix3D(matrix, owner);
    }
    void popMatrix3D() override
    {
        m_log->push_back("pop3D");
        vantle::RenderHandler::popMatrix3D();
    }
    void setPerspective(float fieldOfView, std::int32_t width, std::int32_t height) override
    {
        m_log->push_back("perspective " + number(fieldOfView) + " " + number(width) + " " + number(height));
        vantle::RenderHandler::setPerspective(fieldOfView, width, height);
    }
    void resetClipRects(const vantle::Rect& r) override
    {
        m_log->push_back("clip " + rect(r));
        vantle::RenderHandler::resetClipRects(r);
    }
    void setPlayerContext(vantle::PlayerContext* context) override
    {
        // Unlike setCurrentRoot, this does not pass the call on to the base class; the context is
        // only logged.
        m_log->push_back(context ? "context" : "context null");
    }
    void setCurrentRoot(vantle::Root* root) override
    {
        m_log->push_back(root ? "root" : "root null");
        vantle::RenderHandler::setCurrentRoot(root);
    }
    void beginDisplay(const vantle::RGBA& bg, int x, int y, int w, int h, float x0, float x1, float y0,
        float y1) override
    {
        m_log->push_back("begin " + color(bg) + " " + number(x) + " " + number(y) + " " + number(w) + " " + number(h)
            + " " + number(x0) + " " + number(x1) + " " + number(y0) + " " + number(y1));
    }
    void endDisplay() override { m_log->push_back("end"); }

    // A number as the log writes it (shortest form, %g).
    static std::string number(double value)
    {
        char text[32];
        // %g keeps six significant digits: 20.0 becomes "20" and 0.5 stays "0.5", but 1234567
        // becomes "1.23457e+06", so large values that differ only in later digits look alike. The
        // longest such text fits well within the 32 bytes.
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

private:
    static std::string color(const vantle::RGBA& c)
    {
        // Going through number writes each channel as a numeral, as in "255,0,0,255", even where
        // its type is a character type.
        return number(c.r) + "," + number(c.g) + "," + number(c.b) + "," + number(c.a);
    }
    // x-min x-max y-min y-max.
    static std::string rect(const vantle::Rect& r)
    {
        return number(r.xMin) + " " + number(r.xMax) + " " + number(r.yMin) + " " + number(r.yMax);
    }
    static std::string matrix(const vantle::Matrix& m)
    {
        // Row by row, three values of the first row and then three of the second: the identity
        // reads "1,0,0,0,1,0".
        return number(m.m[0][0]) + "," + number(m.m[0][1]) + "," + number(m.m[0][2]) + "," + number(m.m[1][0]) + ","
            + number(m.m[1][1]) + "," + number(m.m[1][2]);
    }
    static std::string size(const vantle::BitmapInfo* bitmap)
    {
        return bitmap ? number(bitmap->width) + "x" + number(bitmap->height) : std::string("none");
    }

    CallLog m_ownLog;
    // Points to m_ownLog or to the caller's log, so the overrides need not know which one is in
    // use.
    CallLog* m_log;
    vantle::RenderHandler* m_previous;
};

} // namespace vantle_test
