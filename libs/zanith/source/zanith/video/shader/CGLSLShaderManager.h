#pragma once

#include "zanith/video/shader/ICodeShaderManager.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IReadFile;
}
namespace video {

class CGLSLShaderCode;

// The shader manager of the OpenGL ES 2.0 driver: compiles GLSL sources into
// code objects (with the engine's defines, the "glsl.config" text and the
// caller's defines in front) and links programs from them, reusing what it
// made before.
//
// GL work runs only on the main thread. A call from another thread becomes a
// graphics task and the caller blocks, without a time limit, until the main
// thread has run it: the main thread must keep running its graphics tasks
// (the device does so every frame) and must never wait on a thread that may
// be inside createShaderCode, createShader or createShaderFromCodes, or both
// stop for good. Without an application nothing runs graphics tasks, and the
// calling thread creates directly.
class CGLSLShaderManager : public ICodeShaderManager
{
public:
    // The compiled code of a source file ("GLSL" holds the shader-pak index),
    // registered under the source name, the defines and the "glsl.config"
    // text. The file is opened through the driver's file system unless one is
    // given. Null when the file is missing (no message), cannot be read or
    // preprocessed, or does not compile.
    boost::intrusive_ptr<IShaderCode> createShaderCode(const char* sourceName, std::uint32_t codeType,
                                                       const char* defines = nullptr, io::IReadFile* file = nullptr);
    // The program registered under name, or one linked from the vertex (type
    // 6) and fragment (type 19) codes of the two sources.
    boost::intrusive_ptr<IShader> createShader(const char* name, const char* vertexSource,
                                               const char* vertexDefines, const char* fragmentSource,
                                               const char* fragmentDefines, io::IReadFile* vertexFile = nullptr,
                                               io::IReadFile* fragmentFile = nullptr);
    // The program registered under name, or one linked from the two codes;
    // null when either is missing.
    boost::intrusive_ptr<IShader> createShaderFromCodes(const char* name,
                                                        const boost::intrusive_ptr<IShaderCode>& vertexCode,
                                                        const boost::intrusive_ptr<IShaderCode>& fragmentCode);
    // Main thread only: links and registers a program under the id the
    // registry hands out next; null when it does not link or no id is left.
    boost::intrusive_ptr<IShader> linkShader(const char* name, const boost::intrusive_ptr<IShaderCode>& vertexCode,
                                             const boost::intrusive_ptr<IShaderCode>& fragmentCode);

private:
    boost::intrusive_ptr<IShaderCode> compileSource(const char* sourceName, std::uint32_t codeType,
                                                    const char* defines, io::IReadFile* file, const char* key);
};

} // namespace video
} // namespace zanith
