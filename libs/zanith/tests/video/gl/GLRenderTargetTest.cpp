// GL render targets and render buffers of the OpenGL ES 2.0 driver on Mesa:
// frame buffer objects drawn into and read back, the completeness messages,
// draw and read buffers, discards, the off-screen flip, render buffer formats
// and, through FakeGL and GLCallRecorder, the multisample paths Mesa lacks.

#include "GLCallRecorder.h"
#include "GLTestDriver.h"

#include "zanith/video/gl/CCommonGLDriver.h"
#include "zanith/video/IMultipleRenderTarget.h"
#include "zanith/video/image/pixelFormat.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using test::GLCallRecorder;

using test::call;
using test::readPixel;
namespace {

// Drives the render targets and render buffers of the OpenGL ES 2.0 driver on a live context and
// judges them by pixels read back, recorded GL calls, log lines and the driver's own getters. A
// typical test attaches images to a target, clears the call list, binds or unbinds the target and
// compares the calls that follow. startWith makes a second driver from a chosen extension string,
// so one context can exercise several paths. A GLCallRecorder has to exist before such a driver
// starts if the extension entry points are to be the recorder's. QuadPainter draws with plain GL,
// past the driver, into whatever frame buffer is bound.
class GLRenderTargetTest : public test::GLDriverFixture
{
protected:
    // A second driver started with these extensions (and integer answers) in
    // place of Mesa's, resolving the recorder's stand-ins when one is in place.
    boost::intrusive_ptr<COpenGLES2Driver> startWith(const char* extensions)
    {
        // The string has to be in place before the start, when the driver reads its extensions,
        // and is erased afterwards so that a driver started later gets the context's own list
        // again. Integer answers are put in by the caller and stay.
        fake->strings[GL_EXTENSIONS] = extensions;
        auto other = test::startGLDriver(egl);
        fake->strings.erase(GL_EXTENSIONS);
        return other;
    }

    // One size serves both sides, so these textures are square. The result of createTextureChecked
    // is passed on as it is, and a null has to be caught by the caller.
    boost::intrusive_ptr<ITexture> makeTexture(IVideoDriver* d, std::uint32_t format, std::uint32_t size)
    {
        STextureDesc desc;
        desc.PixelFormat = format;
        desc.Width = desc.Height = size;
        desc.IsRenderTarget = true;
        return d->createTextureChecked("target", desc);
    }

    // Matches the whole line and its level together; a line that merely begins with the text, or
    // has another level, does not count. The list holds all lines since the last clear, so tests
    // clear it before the step they check.
    bool logged(const std::string& line, std::int32_t level = 3) const
    {
        return std::find(logger.lines.begin(), logger.lines.end(), std::make_pair(line, level)) != logger.lines.end();
    }
};

// A program of our own that draws a rectangle in clip space, in one colour or
// from the texture on unit 0.
struct QuadPainter
{
    GLuint program = 0;
    // GL answers -1 for a uniform it does not know and ignores uploads to -1, so that is the value
    // before linking.
    GLint color = -1;
    GLint textured = -1;

    // Needs a current GL context, so a painter is made inside a test body, after the fixture has
    // been set up.
    QuadPainter()
    {
        // Clip space runs from -1 to 1 and texture space from 0 to 1: corner (-1, -1) gets uv (0,
        // 0) and corner (1, 1) gets uv (1, 1).
        const char* vs = "attribute vec2 p; varying vec2 uv;"
                         "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }";
        // The uniform "textured" is the weight of the mix: 0 gives the plain colour and 1 the
        // texture, so one program serves both uses.
        const char* fs = "precision mediump float; varying vec2 uv; uniform sampler2D t; uniform vec4 c;"
                         "uniform float textured;"
                         "void main() { gl_FragColor = mix(c, texture2D(t, uv), textured); }";
        program = glCreateProgram();
        for (auto [type, source] : {std::pair{GLenum(GL_VERTEX_SHADER), vs}, std::pair{GLenum(GL_FRAGMENT_SHADER), fs}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // An attached shader is only marked for deletion here and goes away together with the
            // program.
            glDeleteShader(shader);
        }
        // Attribute locations are fixed at link time, so this has to come before glLinkProgram.
        // draw() relies on the position being attribute 0.
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        color = glGetUniformLocation(program, "c");
        textured = glGetUniformLocation(program, "textured");
    }
    // The painter is a local of the test body, so its program is deleted before the fixture's
    // TearDown runs.
    ~QuadPainter() { glDeleteProgram(program); }

    // Draws into the frame buffer that is bound now, so the driver's applyRenderTarget has to come
    // first. With rgba null the texture on unit 0 is used. The state set here goes straight to GL
    // and the driver is not told of it.
    void draw(float x0, float y0, float x1, float y1, const float* rgba)
    {
        // Triangle strip order: (x0, y0), (x1, y0), (x0, y1), (x1, y1). The two triangles share
        // the diagonal and fill the rectangle.
        const float v[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "t"), 0);
        // Without a colour, v only supplies four readable floats; the mix weight of 1 set next
        // keeps them out of the result.
        glUniform4fv(color, 1, rgba ? rgba : v);
        glUniform1f(textured, rgba ? 0.0f : 1.0f);
        // With no array buffer bound, glVertexAttribPointer takes v as an address in client
        // memory. With one bound, the same value would be read as an offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The driver switches the front face for off-screen targets, so a strip of fixed winding
        // could be culled in one of the two cases.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, v);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // GL keeps the pointer to v, which ends with this function, so the array must not stay
        // enabled for a later draw.
        glDisableVertexAttribArray(0);
        glUseProgram(0);
    }
};

} // namespace

// Each row asks one driver for a format and checks three things together: the format really made,
// the message logged and the count of live render buffers.
TEST_F(GLRenderTargetTest, RenderBuffersTakeTheRenderTargetSubstituteOfTheirFormat)
{
    // This driver knows a single extension and so replaces R8G8B8 by R8G8B8A8, while the fixture's
    // driver takes R8G8B8 as it is.
    auto arm = startWith("GL_ARM_rgba8");
    ASSERT_NE(arm, nullptr);
    struct Row
    {
        CCommonGLDriver* driver;
        std::uint32_t format;
        std::uint32_t made; // 52: none
        const char* message;
    };
    // A null message demands an empty log, so an exact match has to be silent. A substitute is
    // reported with both names, and a format without a substitute gives a null buffer and a
    // message of its own.
    const Row rows[] = {
        {driver.get(), EPF_R8G8B8, EPF_R8G8B8, nullptr},
        {arm.get(), EPF_R8G8B8, EPF_R8G8B8A8, "Render buffer format not supported: using R8G8B8A8 instead of R8G8B8"},
        {driver.get(), EPF_DEPTH32, EPF_DEPTH24, "Render buffer format not supported: using DEPTH24 instead of DEPTH32"},
        {driver.get(), EPF_B4G4R4A4, 52, "Render buffer format not supported: B4G4R4A4"},
        {driver.get(), 60, 52, "Render buffer format not supported: unknown"},
    };
    for (const Row& row : rows) {
        // Also drops what the start of the second driver logged, which would break the empty log
        // expected of the first row.
        logger.lines.clear();
        const std::size_t before = row.driver->getRenderBufferCount();
        auto buffer = row.driver->createRenderBuffer({16, 8}, row.format);
        if (row.made == 52) {
            EXPECT_EQ(buffer, nullptr) << row.format;
        } else {
            ASSERT_NE(buffer, nullptr) << row.format;
            EXPECT_EQ(buffer->getPixelFormat(), row.made);
            EXPECT_EQ(buffer->getWidth(), 16);
            EXPECT_EQ(row.driver->getRenderBufferCount(), before + 1);
        }
        if (row.message)
            EXPECT_TRUE(logged(row.message)) << row.message;
        else
            EXPECT_TRUE(logger.lines.empty());
        // Releasing the buffer has to bring the count back. In the rows without a buffer this does
        // nothing, and the next check then proves that a refused format left nothing counted.
        buffer.reset();
        EXPECT_EQ(row.driver->getRenderBufferCount(), before);
    }
    // Comes last because it changes the driver: with this capability off even a plain R5G6B5
    // buffer is refused.
    driver->disableCapability(40);
    EXPECT_EQ(driver->createRenderBuffer({16, 16}, EPF_R5G6B5), nullptr);
}

// Follows one target through its first bind, a repeated bind and the return to the screen. The
// first bind attaches everything, the second must not, and the return must undo the flip.
TEST_F(GLRenderTargetTest, ATextureTargetIsDrawnIntoFlippedAndBoundOnceWhenUnchanged)
{
    auto texture = makeTexture(driver.get(), EPF_R8G8B8A8, 32);
    ASSERT_NE(texture, nullptr);
    auto target = driver->createTextureRenderTarget(texture, 0, EAAS_NONE);
    ASSERT_NE(target, nullptr);
    auto* mrt = static_cast<CCommonGLDriver::CRenderTarget*>(target.get());
    // The size equals the texture's 32 x 32, since ES 2.0 calls a frame buffer complete only when
    // its attachments agree in size.
    auto depth = driver->createRenderBuffer({32, 32}, EPF_DEPTH24_STENCIL8);
    ASSERT_TRUE(mrt->setTarget(EAT_DEPTH_STENCIL, depth));
    GLCallRecorder calls;

    ASSERT_TRUE(driver->pushRenderTarget(target));
    driver->setClearColor(0xFF4080C0u);
    driver->clearBuffers(ECF_COLOR | ECF_DEPTH | ECF_STENCIL);
    // Pushing and clearing only record what is wanted; this call binds the frame buffer and
    // carries out the clear, so the checks and the pixel read have to come after it.
    driver->applyRenderTarget(0);
    EXPECT_NE(mrt->getGLName(), 0u);
    // Nothing is left to attach, which is what lets the second bind below get by with a single
    // call.
    EXPECT_EQ(mrt->getDirty(), 0);
    EXPECT_TRUE(driver->getFlipY());
    // Flipping the picture vertically reverses the winding of every triangle, so the front face
    // has to change with the flip or culling would drop the wrong side.
    EXPECT_TRUE(calls.has(call("glFrontFace", {GL_CW})));
    EXPECT_TRUE(calls.has(call("glFramebufferTexture2D", {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0})));
    // The one packed buffer is attached twice, at the depth point here and at the stencil point in
    // the next check.
    EXPECT_TRUE(calls.has(call("glFramebufferRenderbuffer", {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT})));
    EXPECT_TRUE(calls.has(call("glFramebufferRenderbuffer", {GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT})));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glFinish();
    // The bytes FF, 40, 80 and C0 all differ, so swapped channels would show.
    EXPECT_EQ(readPixel(5, 30), 0xFF4080C0u);
    // rfind with position 0 returns 0 only when the line starts with the text, so this accepts any
    // log line except a completeness error.
    for (const auto& l : logger.lines)
        EXPECT_NE(l.first.rfind("error binding render target", 0), 0u) << l.first;

    // Unchanged: one glBindFramebuffer and nothing attached again.
    calls.clear();
    target->bind();
    // The whole list is compared, so any extra call, such as a new attachment or a status check,
    // fails the test.
    EXPECT_EQ(calls.calls, std::vector<std::string>{call("glBindFramebuffer", {GL_FRAMEBUFFER, mrt->getGLName()})});

    // Back on the screen: the flip goes, the screen's frame buffer is bound.
    calls.clear();
    driver->popRenderTarget();
    driver->applyRenderTarget(0);
    EXPECT_FALSE(driver->getFlipY());
    EXPECT_TRUE(calls.has(call("glBindFramebuffer", {GL_FRAMEBUFFER, 0})));
    EXPECT_TRUE(calls.has(call("glFrontFace", {GL_CCW})));
}

// The recorder supplies the status in place of the real one. An error must be logged with its text
// but must not stop the bind: the frame buffer is still made, returned and bound.
TEST_F(GLRenderTargetTest, CompletenessStatusesAreReportedAndTheTargetStaysBound)
{
    auto texture = makeTexture(driver.get(), EPF_R8G8B8A8, 16);
    auto target = driver->createTextureRenderTarget(texture, 0, EAAS_NONE);
    ASSERT_NE(target, nullptr);
    auto* mrt = static_cast<CCommonGLDriver::CRenderTarget*>(target.get());
    GLCallRecorder calls;
    // The last two rows must log nothing: the complete status, and a value that belongs to no
    // known status.
    const std::pair<GLenum, const char*> rows[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Some attachments are incomplete"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "Some attachments are missing"},
        {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS, "Dimensions are not the same"},
        {0x8CDA, "Some attachments formats are not legal"},
        {0x8CDB, "Draw buffer is not set"},
        {0x8CDC, "Read buffer is not set"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "Unsupported framebuffer configuration"},
        {0x8D56, "The number of samples is not the same for all attachments"},
        {GL_FRAMEBUFFER_COMPLETE, nullptr},
        {0x1234, nullptr},
    };
    for (const auto& [status, text] : rows) {
        logger.lines.clear();
        calls.framebufferStatus = status;
        // An unchanged target is bound without asking for its status, so it has to be marked dirty
        // again before each row.
        target->setDirty(1);
        const GLuint name = mrt->bindFramebuffer(GL_FRAMEBUFFER, mrt->getGLName(), 0);
        EXPECT_NE(name, 0u);
        if (text)
            EXPECT_TRUE(logged(std::string("error binding render target: ") + text)) << text;
        else
            EXPECT_TRUE(logger.lines.empty()) << status;
        // Asks GL itself, so the row proves that the returned name is bound and not merely handed
        // back.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), name) << status;
        mrt->bind(); // stores the name
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Checks how the attachments decide the draw and read buffers at bind, and how the discard mark on
// each attachment decides what unbind throws away.
TEST_F(GLRenderTargetTest, DrawAndReadBuffersAndDiscardsUseTheirExtensions)
{
    GLCallRecorder calls; // before start-up: the driver resolves the recorder's stand-ins
    auto other = test::startGLDriver(egl);
    ASSERT_NE(other, nullptr);
    // The calls expected below carry the NV suffix, so the test ends here if the driver did not
    // find that extension.
    ASSERT_TRUE(other->hasExtension("GL_NV_draw_buffers"));

    // No colour attachment: no draw buffers and no read buffer.
    auto depthOnly = other->createRenderTarget(EAAS_NONE);
    auto* mrt = static_cast<CCommonGLDriver::CRenderTarget*>(depthOnly.get());
    auto depth = other->createRenderBuffer({16, 16}, EPF_DEPTH16);
    // The last argument marks the attachment as discardable; the same call with 0 at the end of
    // the test takes the mark away.
    ASSERT_TRUE(mrt->setTarget(EAT_DEPTH, depth, IMultipleRenderTarget::Append, 1));
    calls.clear();
    mrt->bind();
    // The recorded text holds the count and one buffer name: 4 with GL_NONE here, and 2 starting
    // at colour attachment 0 for the target below.
    EXPECT_TRUE(calls.has(call("glDrawBuffersNV", {4, GL_NONE})));
    EXPECT_TRUE(calls.has(call("glReadBufferNV", {GL_NONE})));

    // Two colour render buffers: both drawn into; the discardable ones are discarded at unbind.
    auto both = other->createRenderTarget(EAAS_NONE);
    auto* two = static_cast<CCommonGLDriver::CRenderTarget*>(both.get());
    auto c0 = other->createRenderBuffer({16, 16}, EPF_R5G6B5);
    auto c1 = other->createRenderBuffer({16, 16}, EPF_R5G6B5);
    auto d = other->createRenderBuffer({16, 16}, EPF_DEPTH16);
    ASSERT_TRUE(two->setTarget(EAT_COLOR, c0, IMultipleRenderTarget::Append, 1));
    ASSERT_TRUE(two->setTarget(EAT_COLOR, c1, IMultipleRenderTarget::Append, 1));
    ASSERT_TRUE(two->setTarget(EAT_DEPTH, d, IMultipleRenderTarget::Append, 1));
    calls.clear();
    two->bind();
    EXPECT_TRUE(calls.has(call("glDrawBuffersNV", {2, GL_COLOR_ATTACHMENT0})));
    EXPECT_EQ(calls.count("glReadBufferNV"), 0u);
    // The list was cleared after the buffers were created, so these three calls show that storage
    // for two colours and one depth is made at bind.
    EXPECT_EQ(calls.count("glRenderbufferStorage"), 3u);
    calls.clear();
    two->unbind(0, 0);
    // One call names all three attachments, with colours first and in their order, then depth.
    EXPECT_EQ(calls.of("glDiscardFramebufferEXT"),
              std::vector<std::string>{call("glDiscardFramebufferEXT",
                                            {0x8CA8, 3, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT0 + 1,
                                             GL_DEPTH_ATTACHMENT})});
    // Nothing discardable: no call.
    calls.clear();
    // Index 0 replaces the depth attachment set earlier, with the same buffer but no discard mark.
    mrt->setTarget(EAT_DEPTH, depth, 0, 0);
    mrt->unbind(0, 0);
    EXPECT_EQ(calls.count("glDiscardFramebufferEXT"), 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GLRenderTargetTest, TextureTargetsNeedARenderableFormat)
{
    STextureDesc desc;
    // The texture itself can be made in this format; it is making a target from it that must fail,
    // with null and a suggested format in the log.
    desc.PixelFormat = EPF_L8;
    desc.Width = desc.Height = 16;
    auto luminance = driver->createTextureChecked("l", desc);
    ASSERT_NE(luminance, nullptr);
    EXPECT_EQ(driver->createTextureRenderTarget(luminance, 0, EAAS_NONE), nullptr);
    EXPECT_TRUE(logged("Texture has an unsupported render target pixel format: L8 (R8G8B8A8 is suggested instead)"));
    // A null texture gives a null target.
    EXPECT_EQ(driver->createTextureRenderTarget(nullptr, 0, EAAS_NONE), nullptr);

    auto colour = makeTexture(driver.get(), EPF_R5G6B5, 16);
    auto target = driver->createTextureRenderTarget(colour, 0, EAAS_NONE);
    ASSERT_NE(target, nullptr);
    auto* mrt = static_cast<CCommonGLDriver::CRenderTarget*>(target.get());
    EXPECT_EQ(mrt->getColorAttachmentCount(), 1u);
    // Compares pointers: the attachment refers to this very texture, not to a copy.
    EXPECT_EQ(mrt->getAttachment(EAT_COLOR, 0)->Texture, colour);
    // Plain targets are never multisampled; other targets are when asked.
    EXPECT_EQ(dynamic_cast<CCommonGLDriver::CRenderTargetMSAA*>(target.get()), nullptr);
}

// Runs bind, unbind and destruction of a 4x target once per extension set. The rows differ in how
// the samples are resolved and in what happens to attachments marked discardable.
TEST_F(GLRenderTargetTest, MultisampledTargetsResolveByTheirPath)
{
    struct Row
    {
        const char* name;
        const char* extensions;
        // When set, the colour buffer is marked discardable as well as the depth buffer, so
        // neither is to be resolved.
        bool discardAll;
        bool resolveFlag;
        // The calls expected at unbind, in order and after the filter below. A resolve or blit has
        // to precede the discard, because discarded contents can no longer be read.
        std::vector<std::string> unbindCalls;
    };
    // A blit leaves out the bits of discardable attachments. Depth is marked in every row and so
    // is missing from each mask; in the last row colour goes too and the stencil bit alone
    // remains.
    const GLuint colourBit = GL_COLOR_BUFFER_BIT, stencilBit = GL_STENCIL_BUFFER_BIT;
    const Row rows[] = {
        {"apple", "GL_APPLE_framebuffer_multisample GL_EXT_discard_framebuffer", false, true,
         {call("glResolveMultisampleFramebufferAPPLE", {}),
          call("glDiscardFramebufferEXT", {0x8CA8, 3, GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}),
          call("glBindFramebuffer", {0x8CA8, 0})}},
        // The APPLE resolve exists only on its own path: the others blit.
        {"angle", "GL_ANGLE_framebuffer_multisample GL_EXT_discard_framebuffer", false, true,
         {call("glBlitFramebuffer", {32, 32, colourBit | stencilBit, GL_NEAREST}),
          call("glDiscardFramebufferEXT", {0x8CA8, 3, GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}),
          call("glBindFramebuffer", {0x8CA8, 0})}},
        {"no discard", "GL_ANGLE_framebuffer_multisample", true, true,
         {call("glBlitFramebuffer", {32, 32, stencilBit, GL_NEAREST})}},
    };
    for (const Row& row : rows) {
        // Made anew for each row and before startWith, so that the row's driver resolves this
        // recorder's entry points.
        GLCallRecorder calls;
        calls.forwardExtensions = false;
        // Set before the driver starts; 4 is just enough for the EAAS_4X target asked for below.
        fake->integers[GL_MAX_SAMPLES_EXT] = 4;
        auto other = startWith(row.extensions);
        ASSERT_NE(other, nullptr) << row.name;
        EXPECT_EQ(other->getMultisampleResolve(), row.resolveFlag) << row.name;
        ASSERT_TRUE(other->hasCapability(41)) << row.name;
        auto target = other->createRenderTarget(EAAS_4X);
        // The cast gives null for a plain target, so this also proves that asking for samples
        // yields the multisampled class.
        auto* msaa = dynamic_cast<CCommonGLDriver::CRenderTargetMSAA*>(target.get());
        ASSERT_NE(msaa, nullptr) << row.name;
        auto colour = other->createRenderBuffer({32, 32}, EPF_R5G6B5);
        auto depth = other->createRenderBuffer({32, 32}, EPF_DEPTH16);
        ASSERT_TRUE(msaa->setTarget(EAT_COLOR, colour, IMultipleRenderTarget::Append, row.discardAll ? 1 : 0));
        ASSERT_TRUE(msaa->setTarget(EAT_DEPTH, depth, IMultipleRenderTarget::Append, 1));
        calls.clear();
        msaa->bind();
        const auto storage = calls.of("glRenderbufferStorageMultisample");
        // One storage per attachment, colour before depth, each with 4 samples and the size and GL
        // format of the buffer attached.
        ASSERT_EQ(storage.size(), 2u) << row.name;
        EXPECT_EQ(storage[0], call("glRenderbufferStorageMultisample", {4, GL_RGB565, 32, 32})) << row.name;
        EXPECT_EQ(storage[1], call("glRenderbufferStorageMultisample", {4, GL_DEPTH_COMPONENT16, 32, 32})) << row.name;
        EXPECT_NE(msaa->getSampleBufferName(0), 0u);
        EXPECT_NE(msaa->getSampleBufferName(2), 0u);

        calls.clear();
        msaa->unbind(0, 0);
        EXPECT_NE(msaa->getResolveName(), 0u) << row.name;
        // The resolve frame buffer is a second one beside the target's own and has to be bound as
        // the destination before samples are moved.
        EXPECT_TRUE(calls.has(call("glBindFramebuffer", {0x8CA9, msaa->getResolveName()}))) << row.name;
        std::vector<std::string> seen;
        // Keeps the resolve, blit, discard and one kind of bind; attachment calls and the bind
        // checked above would otherwise get into the comparison.
        for (const std::string& c : calls.calls)
            if (c.rfind("glResolve", 0) == 0 || c.rfind("glBlit", 0) == 0 || c.rfind("glDiscard", 0) == 0 ||
                c.rfind("glBindFramebuffer(0x8CA8", 0) == 0)
                seen.push_back(c);
        EXPECT_EQ(seen, row.unbindCalls) << row.name;
        // Only what is not discarded reaches the resolve frame buffer.
        EXPECT_EQ(calls.count("glFramebufferRenderbuffer"), row.discardAll ? 0u : 1u) << row.name;

        calls.clear();
        // Drops the target, so msaa must not be used from here on. The two frame buffers deleted
        // are the target's own and the resolve one.
        target.reset();
        EXPECT_EQ(calls.count("glDeleteFramebuffers"), 2u) << row.name;
        // One call deletes both sample buffers, hence the 2. The colour and depth buffers are
        // still held by this test and are not among them.
        EXPECT_EQ(calls.of("glDeleteRenderbuffers"), std::vector<std::string>{call("glDeleteRenderbuffers", {2})})
            << row.name;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// With this extension GL resolves into the texture by itself, so the driver must attach the
// texture with a sample count and do no resolve work at unbind.
TEST_F(GLRenderTargetTest, RenderToTextureDrivesAttachedTexturesMultisampled)
{
    GLCallRecorder calls;
    calls.forwardExtensions = false;
    // More than is asked for: the target wants 4 samples and 4 must be what reaches GL, not this
    // limit of 8.
    fake->integers[GL_MAX_SAMPLES_EXT] = 8;
    auto other = startWith("GL_EXT_multisampled_render_to_texture GL_EXT_discard_framebuffer");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->getMultisampleResolve());
    auto texture = makeTexture(other.get(), EPF_R5G6B5, 16);
    auto target = other->createRenderTarget(EAAS_4X);
    auto* msaa = dynamic_cast<CCommonGLDriver::CRenderTargetMSAA*>(target.get());
    ASSERT_NE(msaa, nullptr);
    ASSERT_TRUE(msaa->setTarget(EAT_COLOR, texture));
    calls.clear();
    msaa->bind();
    EXPECT_EQ(calls.of("glFramebufferTexture2DMultisample"),
              std::vector<std::string>{call("glFramebufferTexture2DMultisample",
                                            {GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 4})});
    EXPECT_EQ(msaa->getDirty(), 0);
    calls.clear();
    msaa->unbind(0, 0);
    EXPECT_EQ(calls.count("glBlitFramebuffer"), 0u);
    // No second frame buffer is made, since nothing has to be copied.
    EXPECT_EQ(msaa->getResolveName(), 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The full round trip: draw into a texture, go back to the screen, draw the texture there and read
// the pixels.
TEST_F(GLRenderTargetTest, AQuadDrawnIntoATextureTargetShowsOnTheScreen)
{
    // The texture is as large as the 64 x 64 screen, so each texel falls on one pixel.
    auto texture = makeTexture(driver.get(), EPF_R8G8B8A8, 64);
    ASSERT_NE(texture, nullptr);
    // Nearest filtering keeps the colours exact at the edges of the square. It also makes a
    // texture without mipmaps complete, which GL's default minifying filter would not.
    texture->setMinFilter(ETF_NEAREST);
    texture->setMagFilter(ETF_NEAREST);
    texture->setWrap(0, ETC_CLAMP_TO_EDGE);
    texture->setWrap(1, ETC_CLAMP_TO_EDGE);
    auto target = driver->createTextureRenderTarget(texture, 0, EAAS_NONE);
    ASSERT_NE(target, nullptr);
    QuadPainter painter;

    // Into the texture: red everywhere, a green square in the middle.
    ASSERT_TRUE(driver->beginScene(0));
    ASSERT_TRUE(driver->pushRenderTarget(target));
    driver->setClearColor(0xFF0000FFu);
    driver->clearBuffers(ECF_COLOR);
    driver->applyRenderTarget(0);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Clip coordinates -0.5 to 0.5 on 64 pixels cover 16 to 48 in both directions.
    painter.draw(-0.5f, -0.5f, 0.5f, 0.5f, green);

    // Back to the screen: blue, then the texture over all of it.
    driver->popRenderTarget();
    driver->setClearColor(0xFFFF0000u);
    driver->clearBuffers(ECF_COLOR);
    driver->applyRenderTarget(0);
    // Unit 0 is the one the painter's sampler reads.
    ASSERT_TRUE(driver->bindTexture(0, texture.get(), ETT_2D));
    painter.draw(-1.0f, -1.0f, 1.0f, 1.0f, nullptr);
    ASSERT_TRUE(driver->endScene());
    glFinish();

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    // Pixels (32, 32) and (20, 44) lie inside 16 to 48 and are green; (2, 2) and (61, 61) lie
    // outside and are red. Blue at any of them would mean that the textured quad did not cover the
    // screen.
    EXPECT_EQ(readPixel(32, 32), 0xFF00FF00u);
    EXPECT_EQ(readPixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(readPixel(61, 61), 0xFF0000FFu);
    EXPECT_EQ(readPixel(20, 44), 0xFF00FF00u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
