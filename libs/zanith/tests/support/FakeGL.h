/*
 * Replaces eight entries of the driver's GL function table with static functions that find the
 * live object through instance(). Each one answers from the object's maps or records the call, and
 * what is not answered here goes on to the real entry point, so a GL context must be current for
 * those. The records are written under one mutex, but the answers are read without it and should
 * be set before other threads make GL calls. The object that was constructed last is the one that
 * answers.
 */
#pragma once

// Answers and call records laid over the real OpenGL ES 2.0 entry points of
// the driver's function table: strings, integers and extension entry points a
// test names are answered here, everything else goes to Mesa. Calls of the
// buffer entry points are recorded. Put back with restore (the destructor).

#include "zanith/video/gl/SGLSLFunctions.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace zanith {
namespace test {

struct FakeGL
{
    // Keeps a copy of the data, since the caller's memory need not outlive the call.
    struct Upload
    {
        GLenum target;
        std::uint32_t offset;
        std::vector<std::uint8_t> bytes;
    };

    // String answers; an entry mapped to null answers null.
    std::map<GLenum, const char*> strings;
    // Only one value is written per name, so this suits queries with a single result, not ones
    // like the viewport with four.
    std::map<GLenum, GLint> integers;
    // Extension entry points answered with a stand-in function; with
    // allProcs every name is.
    std::set<std::string> procs;
    bool allProcs = false;
    // The next glGetError answers after a glBufferData.
    GLenum bufferDataError = GL_NO_ERROR;

    std::mutex lock;
    std::vector<std::string> procsAsked;
    std::vector<GLuint> bound;
    std::vector<GLuint> deleted;
    std::vector<Upload> subData;
    std::uint32_t bufferDataCalls = 0;

    FakeGL()
    {
        // Set before the table entries, because the static functions use the instance without a
        // null test.
        instance() = this;
        video::SGLSLFunctions& f = video::glsl();
        f.getString = &getString;
        f.getIntegerv = &getIntegerv;
        f.getProcAddress = &getProcAddress;
        f.bindBuffer = &bindBuffer;
        f.deleteBuffers = &deleteBuffers;
        f.bufferData = &bufferData;
        f.bufferSubData = &bufferSubData;
        f.getError = &getError;
    }
    ~FakeGL() { restore(); }
    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    void restore()
    {
        // Does nothing if a newer object has taken over or restore already ran, so an explicit
        // call followed by the destructor is fine. Otherwise the whole table returns to its
        // defaults, including entries replaced by other code.
        if (instance() == this) {
            video::glsl() = video::SGLSLFunctions();
            instance() = nullptr;
        }
    }

    bool asked(const std::string& name)
    {
        // Takes the lock because another thread may be adding names during the search.
        std::lock_guard<std::mutex> l(lock);
        for (const std::string& n : procsAsked)
            if (n == name)
                return true;
        return false;
    }

    static FakeGL*& instance()
    {
        static FakeGL* current = nullptr;
        return current;
    }

private:
    // Lends its address as a non-null answer; it does none of the work of the extension it is
    // returned for.
    static void standIn() {}

    static const GLubyte* getString(GLenum name)
    {
        FakeGL* f = instance();
        auto it = f->strings.find(name);
        if (it != f->strings.end())
            return reinterpret_cast<const GLubyte*>(it->second);
        return glGetString(name);
    }
    static void getIntegerv(GLenum name, GLint* values)
    {
        FakeGL* f = instance();
        auto it = f->integers.find(name);
        if (it != f->integers.end())
            *values = it->second;
        else
            glGetIntegerv(name, values);
    }
    static void* getProcAddress(const char* name)
    {
        FakeGL* f = instance();
        {
            // The name is recorded whether or not it is answered here. The inner block releases
            // the lock before the lookup goes on.
            std::lock_guard<std::mutex> l(f->lock);
            f->procsAsked.push_back(name);
        }
        if (f->allProcs || f->procs.count(name))
            return reinterpret_cast<void*>(&standIn);
        return video::SGLSLFunctions::getEGLProcAddress(name);
    }
    static void bindBuffer(GLenum target, GLuint name)
    {
        FakeGL* f = instance();
        {
            std::lock_guard<std::mutex> l(f->lock);
            // Zero is recorded too, so unbinding shows up as an entry.
            f->bound.push_back(name);
        }
        glBindBuffer(target, name);
    }
    static void deleteBuffers(GLsizei count, const GLuint* names)
    {
        FakeGL* f = instance();
        {
            std::lock_guard<std::mutex> l(f->lock);
            for (GLsizei i = 0; i < count; ++i)
                f->deleted.push_back(names[i]);
        }
        glDeleteBuffers(count, names);
    }
    static void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
    {
        FakeGL* f = instance();
        {
            std::lock_guard<std::mutex> l(f->lock);
            ++f->bufferDataCalls;
        }
        glBufferData(target, size, data, usage);
    }
    static void bufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
    {
        FakeGL* f = instance();
        {
            std::lock_guard<std::mutex> l(f->lock);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            // Reads size bytes from data, which must therefore be valid for that length.
            f->subData.push_back({target, static_cast<std::uint32_t>(offset),
                                  std::vector<std::uint8_t>(bytes, bytes + size)});
        }
        glBufferSubData(target, offset, size, data);
    }
    static GLenum getError()
    {
        FakeGL* f = instance();
        // GL's own error is fetched first, which also clears it, and is dropped when the scripted
        // one is returned. With bufferDataError set to GL_OUT_OF_MEMORY and one glBufferData made,
        // the first call returns that error and the second returns GL's own.
        const GLenum real = glGetError();
        if (f->bufferDataError != GL_NO_ERROR && f->bufferDataCalls > 0) {
            const GLenum e = f->bufferDataError;
            f->bufferDataError = GL_NO_ERROR;
            return e;
        }
        return real;
    }
};

} // namespace test
} // namespace zanith
