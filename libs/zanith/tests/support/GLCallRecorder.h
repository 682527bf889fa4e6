#pragma once

// Records the driver's texture, frame buffer and render buffer calls (and the
// extension entry points it resolves while the recorder is in place) as text,
// passing each on to the table that was in place before. Tests can answer a
// frame buffer status of their own and make glGetError report an error once
// after a named call. The previous table is put back on destruction.

#include "zanith/video/gl/SGLSLFunctions.h"

#include <GLES2/gl2ext.h>

#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zanith {
namespace test {

struct GLCallRecorder
{
    // Guards calls, and errorAfter inside getError. It is not recursive, so no method may call
    // add(), of() or has() while holding it. forwardExtensions and framebufferStatus are read
    // without it, so set them before other threads issue GL calls.
    std::mutex lock;
    std::vector<std::string> calls;
    // Extension entry points also reach the implementation's own (when it has one).
    bool forwardExtensions = true;
    // Answered by glCheckFramebufferStatus when not 0.
    GLenum framebufferStatus = 0;
    // glGetError answers this once after the named call.
    std::string errorAfter;
    GLenum injectedError = GL_OUT_OF_MEMORY;

    // A copy of the whole table, used both to forward calls and to restore the entries on
    // destruction.
    video::SGLSLFunctions saved;

    GLCallRecorder()
    {
        // The copy has to be taken before any entry is overwritten, and instance() set before the
        // first lambda can run, or self() would dereference null.
        saved = video::glsl();
        instance() = this;
        video::SGLSLFunctions& f = video::glsl();
        // The gen calls forward first and log only the count, so the names the driver chose do not
        // appear in the text.
        f.genTextures = [](GLsizei n, GLuint* names) {
            self().saved.genTextures(n, names);
            self().add("glGenTextures", {GLuint(n)});
        };
        // Only the first name is logged, whatever the count. With a count of 0 the array is not
        // read and 0 is logged in its place.
        f.deleteTextures = [](GLsizei n, const GLuint* names) {
            self().add("glDeleteTextures", {GLuint(n), n ? names[0] : 0u});
            self().saved.deleteTextures(n, names);
        };
        f.bindTexture = [](GLenum t, GLuint n) {
            self().add("glBindTexture", {t, n});
            self().saved.bindTexture(t, n);
        };
        f.activeTexture = [](GLenum u) {
            self().add("glActiveTexture", {u});
            self().saved.activeTexture(u);
        };
        // Signed values are logged as their unsigned bit pattern: -1 appears as 0xFFFFFFFF.
        f.texParameteri = [](GLenum t, GLenum p, GLint v) {
            self().add("glTexParameteri", {t, p, GLuint(v)});
            self().saved.texParameteri(t, p, v);
        };
        // The log drops the fraction, so 2.5 is recorded as 0x2, while the driver still receives
        // the full value.
        f.texParameterf = [](GLenum t, GLenum p, GLfloat v) {
            self().add("glTexParameterf", {t, p, GLuint(v)});
            self().saved.texParameterf(t, p, v);
        };
        f.pixelStorei = [](GLenum p, GLint v) {
            self().add("glPixelStorei", {p, GLuint(v)});
            self().saved.pixelStorei(p, v);
        };
        // Border and data pointer are left out of the text, so an upload and a bare allocation of
        // the same size read alike.
        f.texImage2D = [](GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
                          const void* d) {
            self().add("glTexImage2D", {t, GLuint(l), GLuint(i), GLuint(w), GLuint(h), f, ty});
            self().saved.texImage2D(t, l, i, w, h, b, f, ty, d);
        };
        // Offsets, format and type are not logged; two updates of equal size at different
        // positions give the same text.
        f.texSubImage2D = [](GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty,
                             const void* d) {
            self().add("glTexSubImage2D", {t, GLuint(l), GLuint(w), GLuint(h)});
            self().saved.texSubImage2D(t, l, x, y, w, h, f, ty, d);
        };
        f.compressedTexImage2D = [](GLenum t, GLint l, GLenum i, GLsizei w, GLsizei h, GLint b, GLsizei s,
                                    const void* d) {
            self().add("glCompressedTexImage2D", {t, GLuint(l), i, GLuint(w), GLuint(h), GLuint(s)});
            self().saved.compressedTexImage2D(t, l, i, w, h, b, s, d);
        };
        f.compressedTexSubImage2D = [](GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum i,
                                       GLsizei s, const void* d) {
            self().add("glCompressedTexSubImage2D", {t, GLuint(l), GLuint(w), GLuint(h), GLuint(s)});
            self().saved.compressedTexSubImage2D(t, l, x, y, w, h, i, s, d);
        };
        f.generateMipmap = [](GLenum t) {
            self().add("glGenerateMipmap", {t});
            self().saved.generateMipmap(t);
        };
        f.copyTexSubImage2D = [](GLenum t, GLint l, GLint xo, GLint yo, GLint x, GLint y, GLsizei w, GLsizei h) {
            self().add("glCopyTexSubImage2D", {t, GLuint(l), GLuint(w), GLuint(h)});
            self().saved.copyTexSubImage2D(t, l, xo, yo, x, y, w, h);
        };
        f.bindFramebuffer = [](GLenum t, GLuint n) {
            self().add("glBindFramebuffer", {t, n});
            self().saved.bindFramebuffer(t, n);
        };
        f.genFramebuffers = [](GLsizei n, GLuint* names) {
            self().saved.genFramebuffers(n, names);
            self().add("glGenFramebuffers", {GLuint(n)});
        };
        f.deleteFramebuffers = [](GLsizei n, const GLuint* names) {
            self().add("glDeleteFramebuffers", {GLuint(n), n ? names[0] : 0u});
            self().saved.deleteFramebuffers(n, names);
        };
        // The text holds the level but not the texture name, so a test cannot tell from it which
        // texture was attached.
        f.framebufferTexture2D = [](GLenum t, GLenum a, GLenum tt, GLuint n, GLint l) {
            self().add("glFramebufferTexture2D", {t, a, tt, GLuint(l)});
            self().saved.framebufferTexture2D(t, a, tt, n, l);
        };
        f.framebufferRenderbuffer = [](GLenum t, GLenum a, GLenum rt, GLuint n) {
            self().add("glFramebufferRenderbuffer", {t, a});
            self().saved.framebufferRenderbuffer(t, a, rt, n);
        };
        // Not logged, so the last entry of calls stays the one before the check. The driver is
        // asked even when its answer is replaced.
        f.checkFramebufferStatus = [](GLenum t) -> GLenum {
            const GLenum real = self().saved.checkFramebufferStatus(t);
            return self().framebufferStatus ? self().framebufferStatus : real;
        };
        f.genRenderbuffers = [](GLsizei n, GLuint* names) {
            self().saved.genRenderbuffers(n, names);
            self().add("glGenRenderbuffers", {GLuint(n)});
        };
        // Unlike the texture and frame buffer deletions, this logs the count alone.
        f.deleteRenderbuffers = [](GLsizei n, const GLuint* names) {
            self().add("glDeleteRenderbuffers", {GLuint(n)});
            self().saved.deleteRenderbuffers(n, names);
        };
        f.renderbufferStorage = [](GLenum t, GLenum f, GLsizei w, GLsizei h) {
            self().add("glRenderbufferStorage", {f, GLuint(w), GLuint(h)});
            self().saved.renderbufferStorage(t, f, w, h);
        };
        f.frontFace = [](GLenum m) {
            self().add("glFrontFace", {m});
            self().saved.frontFace(m);
        };
        // The driver's error is fetched first, so an injected error replaces a real one rather
        // than leaving it for the next query. The match is a prefix test on the last recorded call
        // only. With errorAfter "glTexImage2D" and glBindTexture logged after the upload, nothing
        // is injected and the request stays armed; a match clears it.
        f.getError = []() -> GLenum {
            GLCallRecorder& r = self();
            const GLenum real = r.saved.getError();
            std::lock_guard<std::mutex> l(r.lock);
            if (!r.errorAfter.empty() && !r.calls.empty() && r.calls.back().rfind(r.errorAfter, 0) == 0) {
                r.errorAfter.clear();
                return r.injectedError;
            }
            return real;
        };
        f.getProcAddress = &getProcAddress;
    }
    // Undoes the constructor in reverse: the lambdas leave the table before the pointer they
    // depend on becomes null.
    ~GLCallRecorder()
    {
        video::glsl() = saved;
        instance() = nullptr;
    }
    // instance() holds this object's address, and a copy's destructor would restore the table
    // while the original still records.
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    // The text a call is recorded as: its name and arguments in hexadecimal.
    static std::string text(const char* name, std::initializer_list<GLuint> args)
    {
        // For example, "glBindTexture" with 0xDE1 and 3 gives "glBindTexture(0xDE1,0x3)", and an
        // empty list gives "name()". The longest piece, a comma, 0x and eight digits, takes 12
        // bytes with its terminator and fits the buffer.
        std::string s = name;
        s += '(';
        bool first = true;
        for (GLuint a : args) {
            char b[16];
            std::snprintf(b, sizeof b, "%s0x%X", first ? "" : ",", a);
            s += b;
            first = false;
        }
        return s + ')';
    }

    // Leaves errorAfter armed; getError injects nothing until another call has been logged.
    void clear()
    {
        std::lock_guard<std::mutex> l(lock);
        calls.clear();
    }
    // The recorded calls of one entry point, in order.
    std::vector<std::string> of(const std::string& name)
    {
        std::lock_guard<std::mutex> l(lock);
        std::vector<std::string> out;
        // The opening parenthesis is part of the comparison, so "glRenderbufferStorage" does not
        // also pick up "glRenderbufferStorageMultisample".
        for (const std::string& c : calls)
            if (c.compare(0, name.size() + 1, name + "(") == 0)
                out.push_back(c);
        return out;
    }
    std::size_t count(const std::string& name) { return of(name).size(); }
    // Compares the whole text, arguments included.
    bool has(const std::string& call)
    {
        std::lock_guard<std::mutex> l(lock);
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    static GLCallRecorder*& instance()
    {
        static GLCallRecorder* current = nullptr;
        return current;
    }

private:
    static GLCallRecorder& self() { return *instance(); }

    // The lock is released on return, before the caller forwards to the driver.
    void add(const char* name, std::initializer_list<GLuint> args)
    {
        std::lock_guard<std::mutex> l(lock);
        calls.push_back(text(name, args));
    }

    template <class F>
    static F real(const char* name)
    {
        GLCallRecorder& r = self();
        if (!r.forwardExtensions)
            return nullptr;
        return reinterpret_cast<F>(r.saved.getProcAddress(name));
    }

    // Stand-ins of the extension entry points; each records, then reaches the
    // implementation's own entry point of that name when forwarding.
    static void drawBuffersNV(GLsizei n, const GLenum* b)
    {
        self().add("glDrawBuffersNV", {GLuint(n), n ? b[0] : 0u});
        if (auto f = real<void (*)(GLsizei, const GLenum*)>("glDrawBuffersNV"))
            f(n, b);
    }
    static void readBufferNV(GLenum m)
    {
        self().add("glReadBufferNV", {m});
        if (auto f = real<void (*)(GLenum)>("glReadBufferNV"))
            f(m);
    }
    static void discardFramebufferEXT(GLenum t, GLsizei n, const GLenum* a)
    {
        // The attachment count is known only at run time, while text() takes a fixed list, so the
        // string is built by hand. Target 0x8D40 with attachments 0x8D00 and 0x8D20 gives
        // "glDiscardFramebufferEXT(0x8D40,0x2,0x8D00,0x8D20)".
        std::initializer_list<GLuint> none = {t, GLuint(n)};
        std::vector<GLuint> args(none);
        args.insert(args.end(), a, a + n);
        std::string s = text("glDiscardFramebufferEXT", {});
        s.pop_back();
        for (std::size_t i = 0; i < args.size(); ++i) {
            char b[16];
            std::snprintf(b, sizeof b, "%s0x%X", i ? "," : "", args[i]);
            s += b;
        }
        s += ')';
        {
            std::lock_guard<std::mutex> l(self().lock);
            self().calls.push_back(s);
        }
        if (auto f = real<void (*)(GLenum, GLsizei, const GLenum*)>("glDiscardFramebufferEXT"))
            f(t, n, a);
    }
    static void renderbufferStorageMultisample(GLenum t, GLsizei s, GLenum f, GLsizei w, GLsizei h)
    {
        self().add("glRenderbufferStorageMultisample", {GLuint(s), f, GLuint(w), GLuint(h)});
        (void)t;
    }
    static void framebufferTexture2DMultisample(GLenum t, GLenum a, GLenum tt, GLuint n, GLint l, GLsizei s)
    {
        self().add("glFramebufferTexture2DMultisample", {a, tt, GLuint(l), GLuint(s)});
        (void)t;
        (void)n;
    }
    static void resolveMultisampleFramebufferAPPLE() { self().add("glResolveMultisampleFramebufferAPPLE", {}); }
    static void blitFramebuffer(GLint, GLint, GLint x1, GLint y1, GLint, GLint, GLint, GLint, GLbitfield mask,
                                GLenum filter)
    {
        // x1 and y1 are the far corner of the source rectangle, equal to its size when it starts
        // at 0,0. The destination is not logged.
        self().add("glBlitFramebuffer", {GLuint(x1), GLuint(y1), mask, filter});
    }
    static void texImage3DOES(GLenum t, GLint l, GLenum i, GLsizei w, GLsizei h, GLsizei d, GLint b, GLenum f,
                              GLenum ty, const void* p)
    {
        self().add("glTexImage3DOES", {t, GLuint(l), GLuint(w), GLuint(h), GLuint(d)});
        if (auto fn = real<void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                    const void*)>("glTexImage3DOES"))
            fn(t, l, i, w, h, d, b, f, ty, p);
    }

    static void* getProcAddress(const char* name)
    {
        static const std::map<std::string, void*> standIns = {
            {"glDrawBuffersNV", reinterpret_cast<void*>(&drawBuffersNV)},
            {"glReadBufferNV", reinterpret_cast<void*>(&readBufferNV)},
            {"glDiscardFramebufferEXT", reinterpret_cast<void*>(&discardFramebufferEXT)},
            {"glRenderbufferStorageMultisample", reinterpret_cast<void*>(&renderbufferStorageMultisample)},
            {"glRenderbufferStorageMultisampleEXT", reinterpret_cast<void*>(&renderbufferStorageMultisample)},
            {"glRenderbufferStorageMultisampleIMG", reinterpret_cast<void*>(&renderbufferStorageMultisample)},
            {"glRenderbufferStorageMultisampleANGLE", reinterpret_cast<void*>(&renderbufferStorageMultisample)},
            {"glRenderbufferStorageMultisampleAPPLE", reinterpret_cast<void*>(&renderbufferStorageMultisample)},
            {"glFramebufferTexture2DMultisampleEXT", reinterpret_cast<void*>(&framebufferTexture2DMultisample)},
            {"glFramebufferTexture2DMultisampleIMG", reinterpret_cast<void*>(&framebufferTexture2DMultisample)},
            {"glResolveMultisampleFramebufferAPPLE", reinterpret_cast<void*>(&resolveMultisampleFramebufferAPPLE)},
            {"glBlitFramebuffer", reinterpret_cast<void*>(&blitFramebuffer)},
            {"glBlitFramebufferANGLE", reinterpret_cast<void*>(&blitFramebuffer)},
            {"glBlitFramebufferEXT", reinterpret_cast<void*>(&blitFramebuffer)},
            {"glTexImage3DOES", reinterpret_cast<void*>(&texImage3DOES)},
        };
        const auto it = standIns.find(name);
        if (it != standIns.end())
            return it->second;
        return self().saved.getProcAddress(name);
    }
};

// One recorded call as GLCallRecorder writes it.
inline std::string call(const char* name, std::initializer_list<GLuint> args) { return GLCallRecorder::text(name, args); }

// One pixel of the bound frame buffer, red in the low byte.
inline std::uint32_t readPixel(int x, int y)
{
    // Stays zero if the read fails, giving 0.
    std::uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Bytes 0x11, 0x22, 0x33, 0x44 become 0x44332211. Alpha is widened to unsigned before the
    // shift, since 0x80 or more shifted by 24 does not fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace test
} // namespace zanith
