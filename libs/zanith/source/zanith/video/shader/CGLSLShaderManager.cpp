/*
 * Turns GLSL files into registered code objects and links pairs of them into registered programs.
 * createShader makes both stages through createShaderCode and hands them to linkShader;
 * createShaderFromCodes starts from finished codes and ends in linkShader too. Each of the three
 * looks in the registry, so repeated requests share one object, and moves itself to the main
 * thread when called from another. compileSource does the file work: it reads the text into
 * scratch memory, cuts out the uniform properties, puts the defines in front and compiles.
 */
#include "zanith/video/shader/CGLSLShaderManager.h"

#include "brum/App.h"
#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"
#include "zanith/TaskKinds.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/shader/preprocessUniformProperties.h"

#include <boost/pointer_cast.hpp>

#include <limits>
#include <utility>
#include <vector>

namespace zanith {
namespace video {

namespace {

const char* const GlobalHeaderFile = "glsl.config";
const char* const ShaderPakFolder = "GLSL";

// Whether GL work must go to the main thread. Without an application nobody
// runs graphics tasks, so the calling thread is the only one that can.
bool managerNeedsGraphicsThread() { return brum::App::GetInstance() && !brum::IsMainThread(); }

// Runs body on the main thread as a graphics task and waits for it; the body
// never runs on the calling thread.
template <class Body>
void managerRunOnGraphicsThread(Body body)
{
    brum::TaskManager& queue = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    // The task is a local and the queue gets only its address, so this function must not return
    // before the wait ends.
    brum::Task task(new brum::task_detail::TRunnable<Body>(std::move(body)));
    queue.PushTask(&task);
    task.Wait(0);
}

// The caller's arguments stay alive on its stack while it waits.
struct SShaderManagerCreateShaderCodeTask
{
    CGLSLShaderManager* Manager;
    const char* SourceName;
    const char* Defines;
    std::uint32_t CodeType;
    io::IReadFile* File;
    boost::intrusive_ptr<IShaderCode>* Result;
    // Runs on the main thread, where createShaderCode takes its direct path and does not queue a
    // second task.
    void operator()() const { *Result = Manager->createShaderCode(SourceName, CodeType, Defines, File); }
};

struct SShaderManagerCreateShaderTask
{
    CGLSLShaderManager* Manager;
    const char* Name;
    const char* VertexSource;
    const char* VertexDefines;
    const char* FragmentSource;
    const char* FragmentDefines;
    io::IReadFile* VertexFile;
    io::IReadFile* FragmentFile;
    boost::intrusive_ptr<IShader>* Result;
    void operator()() const
    {
        *Result = Manager->createShader(Name, VertexSource, VertexDefines, FragmentSource, FragmentDefines, VertexFile,
                                        FragmentFile);
    }
};

// Holds both codes until the task is destroyed.
struct SShaderManagerCreateShaderFromShaderCodeTask
{
    // The manager and the result are plain pointers that must outlive the task; the waiting
    // caller's stack keeps the result alive.
    CGLSLShaderManager* Manager;
    const char* Name;
    boost::intrusive_ptr<IShaderCode> VertexCode;
    boost::intrusive_ptr<IShaderCode> FragmentCode;
    boost::intrusive_ptr<IShader>* Result;
    void operator()() const { *Result = Manager->createShaderFromCodes(Name, VertexCode, FragmentCode); }
};

// A process-buffer block given back when the scope ends.
struct SScratch
{
    explicit SScratch(void* block) : block(block) {}
    ~SScratch() { core::releaseProcessBuffer(block); }
    SScratch(const SScratch&) = delete;
    SScratch& operator=(const SScratch&) = delete;
    void* block;
};

// Scratch that does not fit the thread's process buffer comes from the heap.
struct SFallbackScope
{
    // Saves the earlier setting instead of assuming false, so a scope inside another one leaves
    // the outer choice in place.
    SFallbackScope() : previous(core::getProcessBufferFallback()) { core::setProcessBufferFallback(true); }
    ~SFallbackScope() { core::setProcessBufferFallback(previous); }
    SFallbackScope(const SFallbackScope&) = delete;
    SFallbackScope& operator=(const SFallbackScope&) = delete;
    bool previous;
};

} // namespace

boost::intrusive_ptr<IShaderCode> CGLSLShaderManager::createShaderCode(const char* sourceName, std::uint32_t codeType,
                                                                       const char* defines, io::IReadFile* file)
{
    if (!sourceName)
        return nullptr;
    // A length of -1 means the header text has not been loaded yet. This must come before the key
    // is made, because the key covers that text.
    if (getGlobalHeaderLength() == -1)
        loadGlobalHeader(GlobalHeaderFile);
    if (managerNeedsGraphicsThread()) {
        boost::intrusive_ptr<IShaderCode> result;
        managerRunOnGraphicsThread(SShaderManagerCreateShaderCodeTask{this, sourceName, defines, codeType, file, &result});
        return result;
    }
    // Declared before the key, so it stays in force through compileSource and until the key's
    // block has been released.
    SFallbackScope fallback;
    SScratch key(makeShaderCodeName(sourceName, nullptr, defines, nullptr));
    if (!key.block) {
        os::Printer::logf(3, "loading GLSL source \"%s\": not enough memory", sourceName);
        return nullptr;
    }
    const char* keyText = static_cast<const char*>(key.block);
    if (boost::intrusive_ptr<IShaderCode> existing = getShaderCode(keyText))
        return existing;
    // The key text lives in this function's scratch block, which stays valid until the call
    // returns.
    return compileSource(sourceName, codeType, defines, file, keyText);
}

boost::intrusive_ptr<IShaderCode> CGLSLShaderManager::compileSource(const char* sourceName, std::uint32_t codeType,
                                                                    const char* defines, io::IReadFile* givenFile,
                                                                    const char* key)
{
    io::IReadFilePtr file(givenFile);
    if (!file) {
        io::IFileSystem* fileSystem = m_driver ? m_driver->getFileSystem() : nullptr;
        if (fileSystem)
            file = fileSystem->createAndOpenFile(sourceName);
    }
    if (!file)
        return nullptr;

    loadShaderPakIndex(ShaderPakFolder);
    // A source without an index entry is treated as not preprocessed and as having no discard.
    const SShaderPakEntry* entry = findInShaderPak(sourceName, codeType, "", defines);
    const bool raw = entry && isPreprocessed(*entry);
    const bool hasDiscard = entry && ICodeShaderManager::hasDiscard(*entry);

    const std::int32_t size = file->getSize();
    // A negative size would turn into a huge unsigned one below, and the largest size leaves no
    // room for the terminator in a signed count.
    if (size < 0 || size == std::numeric_limits<std::int32_t>::max()) {
        os::Printer::logf(3, "error reading %s", sourceName);
        return nullptr;
    }
    // A source larger than the thread's scratch heap must fail cleanly, never
    // be read through a null buffer.
    SScratch sourceBlock(core::allocProcessBuffer(static_cast<std::uint32_t>(size) + 1));
    char* source = static_cast<char*>(sourceBlock.block);
    if (!source) {
        os::Printer::logf(3, "loading GLSL source \"%s\": not enough memory for %d bytes", sourceName, size);
        return nullptr;
    }
    if (file->read(source, static_cast<std::uint32_t>(size)) != size) {
        os::Printer::logf(3, "error reading %s", sourceName);
        return nullptr;
    }
    // The last segment handed to GL runs up to this terminator.
    source[size] = '\0';
    file.reset();

    // Declared after the source: its texts live above it in the process buffer.
    detail::SourceReplacementList cuts;
    // For a source that is already preprocessed the list stays empty, and the whole text goes out
    // as one segment.
    if (!raw && !detail::preprocessUniformProperties(source, cuts)) {
        os::Printer::logf(3, "loading GLSL source \"%s\": error while preprocessing", sourceName);
        return nullptr;
    }

    const std::uint32_t options = m_driver ? m_driver->getShaderOptions() : 0;
    const char* header = getGlobalHeader();
    std::vector<const char*> strings;
    // Seven strings in front, two for each cut, the last segment and the closing null: 3 cuts need
    // 2 * 3 + 9 = 15 entries.
    strings.reserve(2 * cuts.size() + 9);
    // An option that is off still adds an empty string, so the number of strings in front is
    // fixed. The defines come first so that the header text and the source can test them.
    strings.push_back(options & IVideoDriver::ESO_HIGH_PRECISION ? "#define ZANITH_USE_HIGHP\n" : "");
    strings.push_back(options & IVideoDriver::ESO_BIAS ? "#define ZANITH_USE_BIAS\n" : "");
    strings.push_back(options & IVideoDriver::ESO_FORCE_BIAS ? "#define ZANITH_FORCE_USE_BIAS\n" : "");
    strings.push_back("#define ZANITH_OPENGLES_2\n");
    strings.push_back(header ? header : "");
    strings.push_back(defines ? defines : "");
    // Ends the caller's last define in case it has no line break, which would otherwise join it to
    // the first source line.
    strings.push_back("\n");
    // The source between the cuts, each segment ended in place, with each
    // cut's text between them.
    const char* segment = source;
    // The cuts must be in ascending order and must not overlap. With the source "abXXcd" and a cut
    // from offset 2 to 4, the list receives "ab", the cut's text and then "cd".
    for (detail::SSourceReplacement& cut : cuts) {
        strings.push_back(segment);
        strings.push_back(cut.text);
        // Overwrites the first character of the cut, so a cut must be at least one character long;
        // otherwise the next segment would lose its start.
        source[cut.start - source] = '\0';
        segment = cut.end;
    }
    strings.push_back(segment);
    // The code object's constructor counts the strings up to this null.
    strings.push_back(nullptr);

    boost::intrusive_ptr<CGLSLShaderCode> code(
        new CGLSLShaderCode(key, strings.data(), codeType, m_driver, hasDiscard));
    // A code that failed is not registered, so the next request for it compiles again.
    if (!code->isCompiled())
        return nullptr;
    addShaderCode(code);
    return code;
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createShader(const char* name, const char* vertexSource,
                                                               const char* vertexDefines, const char* fragmentSource,
                                                               const char* fragmentDefines, io::IReadFile* vertexFile,
                                                               io::IReadFile* fragmentFile)
{
    if (!name)
        return nullptr;
    // A hit returns without waiting for the main thread. The queued call repeats this lookup
    // there, and so finds a program registered in the meantime.
    if (boost::intrusive_ptr<IShader> existing = get(getId(name)))
        return existing;
    if (managerNeedsGraphicsThread()) {
        boost::intrusive_ptr<IShader> result;
        managerRunOnGraphicsThread(SShaderManagerCreateShaderTask{this, name, vertexSource, vertexDefines, fragmentSource,
                                                           fragmentDefines, vertexFile, fragmentFile, &result});
        return result;
    }
    const boost::intrusive_ptr<IShaderCode> vertex =
        createShaderCode(vertexSource, CGLSLShaderCode::EST_GLSL_ES_VERTEX, vertexDefines, vertexFile);
    // The fragment source is not touched when the vertex stage fails. In the other case the vertex
    // code stays registered and can be reused.
    if (!vertex)
        return nullptr;
    const boost::intrusive_ptr<IShaderCode> fragment =
        createShaderCode(fragmentSource, CGLSLShaderCode::EST_GLSL_ES_FRAGMENT, fragmentDefines, fragmentFile);
    if (!fragment)
        return nullptr;
    return linkShader(name, vertex, fragment);
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createShaderFromCodes(
    const char* name, const boost::intrusive_ptr<IShaderCode>& vertexCode,
    const boost::intrusive_ptr<IShaderCode>& fragmentCode)
{
    if (!name)
        return nullptr;
    // The name is looked up before the codes are checked, so a registered program is returned even
    // when a code is null.
    if (boost::intrusive_ptr<IShader> existing = get(getId(name)))
        return existing;
    if (!vertexCode || !fragmentCode)
        return nullptr;
    if (managerNeedsGraphicsThread()) {
        boost::intrusive_ptr<IShader> result;
        managerRunOnGraphicsThread(
            SShaderManagerCreateShaderFromShaderCodeTask{this, name, vertexCode, fragmentCode, &result});
        return result;
    }
    return linkShader(name, vertexCode, fragmentCode);
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::linkShader(const char* name,
                                                             const boost::intrusive_ptr<IShaderCode>& vertexCode,
                                                             const boost::intrusive_ptr<IShaderCode>& fragmentCode)
{
    // A code of another class casts to null and is refused below.
    const boost::intrusive_ptr<CGLSLShaderCode> vertex = boost::dynamic_pointer_cast<CGLSLShaderCode>(vertexCode);
    const boost::intrusive_ptr<CGLSLShaderCode> fragment = boost::dynamic_pointer_cast<CGLSLShaderCode>(fragmentCode);
    if (!name || !vertex || !fragment)
        return nullptr;
    const std::uint16_t id = getNextId();
    if (id == InvalidId)
        return nullptr;
    boost::intrusive_ptr<CGLSLShader> shader(new CGLSLShader(id, name, vertex, fragment, m_driver));
    // The constructor has already tried to link. On failure the local pointer holds the shader,
    // and returning lets go of it.
    if (!shader->isLinked() || !addShader(shader))
        return nullptr;
    return shader;
}

} // namespace video
} // namespace zanith
