/*
 * Checks how CGLSLShaderManager turns GLSL files into compiled codes and linked programs. Most
 * tests put a fake in place of the GL shader calls and read back the source list, the object
 * stages and the call counts; the last compiles and links a real pair. The fixture's driver owns
 * the path to the files and to the manager, which shaders() fetches. A request goes from file
 * name, stage and defines to a lookup by name, then to reading, cutting uniform properties and
 * compiling, and only a success is registered.
 */
#include "EGLTestContext.h"
#include "FakeGLSL.h"
#include "FileSystemDriver.h"
#include "RecordingLogger.h"
#include "TempFolder.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/shader/IShader.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/material/SShaderParameterDef.h"

#include "brum/Fs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Unlike a test with a separate manager, the one under test here is the driver's own, installed by
// this constructor.
class ShaderDriver : public videotest::FileSystemDriver
{
public:
    explicit ShaderDriver(io::IFileSystem* fileSystem) : FileSystemDriver(fileSystem, new CGLSLShaderManager()) {}
};

// A file that reports more bytes than it can give.
class ShortFile : public io::CMemoryReadFile
{
public:
    using CMemoryReadFile::CMemoryReadFile;
    // The 15 bytes of "void main() {}\n" are reported as 20, so a reader that trusts the size gets
    // fewer bytes than it asked for.
    std::int32_t getSize() const override { return CMemoryReadFile::getSize() + 5; }
};

const char* const Highp = "#define ZANITH_USE_HIGHP\n";
const char* const Bias = "#define ZANITH_USE_BIAS\n";
const char* const ForceBias = "#define ZANITH_FORCE_USE_BIAS\n";
const char* const Gles = "#define ZANITH_OPENGLES_2\n";

class GLSLShaderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        fileSystem = new io::CBrumFileSystem(&frameworkFs);
        previousFolder = fileSystem->getWorkingDirectory();
        std::string root = folder.path("");
        root.pop_back();
        fileSystem->changeWorkingDirectoryTo(root.c_str());
        // The tests name their files without a path, as in "v.glsl", so the temporary folder is
        // both the working directory and a folder archive.
        fileSystem->addFolderFileArchive(root.c_str(), false, false);
        driver = new ShaderDriver(fileSystem.get());
    }
    void TearDown() override
    {
        // The fixture lets go of the driver while the string pool hook is still on and the working
        // directory is still the temporary one.
        driver.reset();
        fileSystem->changeWorkingDirectoryTo(previousFolder.c_str());
        core::SSharedString::poolHook(false);
    }

    // The cast is unchecked; it holds because ShaderDriver is built with a CGLSLShaderManager.
    CGLSLShaderManager& shaders() { return *static_cast<CGLSLShaderManager*>(driver->getShaderManager()); }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder.path(name), std::ios::binary) << text;
    }
    static bool mentions(const test::RecordingLogger& logger, const std::string& text, std::int32_t level)
    {
        // The whole text and the level have to match, so a message with anything added to it is
        // not found.
        for (const auto& line : logger.lines)
            if (line.first == text && line.second == level)
                return true;
        return false;
    }

    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem;
    boost::intrusive_ptr<ShaderDriver> driver;
    std::string previousFolder;
};

using Strings = std::vector<std::string>;

TEST_F(GLSLShaderManagerTest, SourceListCarriesOptionsHeaderDefinesAndSource)
{
    test::FakeGLSL gl;
    write("glsl.config", "#define A^#define B^");
    write("v.glsl", "void main() {}\n");
    const struct
    {
        std::uint32_t options;
        const char* first[3];
    } cases[] = {
        {0, {"", "", ""}},
        {IVideoDriver::ESO_HIGH_PRECISION | IVideoDriver::ESO_FORCE_BIAS, {Highp, "", ForceBias}},
        {IVideoDriver::ESO_BIAS, {"", Bias, ""}},
    };
    int number = 0;
    for (const auto& c : cases) {
        // Options are read when a code is made, so they are set before the request.
        driver->setShaderOptions(c.options);
        // The options are no part of the key: other defines give another code.
        const std::string defines = "#define CASE " + std::to_string(number++) + "\n";
        const auto code = shaders().createShaderCode("v.glsl", 6, defines.c_str());
        ASSERT_TRUE(code) << c.options;
        // The list has eight fixed places: three options, the platform define, header, defines, a
        // line end and the source. An option that is off leaves an empty string, so the later
        // places do not move and tests may index them: 4 is the header, 5 the defines, 7 the start
        // of the source.
        EXPECT_EQ(gl.lastSources, (Strings{c.first[0], c.first[1], c.first[2], Gles, "#define A\n#define B\n", defines,
                                           "\n", "void main() {}\n"}));
        // For the first case the name is "v.glsl#define CASE 0\n#define A\n#define B\n", with no
        // trace of the options.
        EXPECT_STREQ(code->getName(), ("v.glsl" + defines + "#define A\n#define B\n").c_str());
    }
    // Type 6 is a vertex stage, 19 (and anything else) a fragment stage; no defines give "".
    ASSERT_TRUE(shaders().createShaderCode("v.glsl", 19));
    EXPECT_EQ(gl.shaders[gl.lastObject].stage, static_cast<GLenum>(GL_FRAGMENT_SHADER));
    EXPECT_EQ(gl.lastSources[5], "");
    // Object 1 is the first one the fake handed out, made with type 6 in the first round above.
    EXPECT_EQ(gl.shaders[1].stage, static_cast<GLenum>(GL_VERTEX_SHADER));
}

TEST_F(GLSLShaderManagerTest, CodesAreReusedByNameDefinesAndHeader)
{
    test::FakeGLSL gl;
    write("v.glsl", "void main() {}\n");
    // Without "glsl.config" the key has no header; the file is looked for again later.
    const auto first = shaders().createShaderCode("v.glsl", 6, "#define X\n");
    ASSERT_TRUE(first);
    EXPECT_EQ(shaders().createShaderCode("v.glsl", 6, "#define X\n"), first);
    // Still one source call after two equal requests: the second was answered from the registered
    // codes, without GL.
    EXPECT_EQ(gl.sourceCalls, 1);
    EXPECT_NE(shaders().createShaderCode("v.glsl", 6, "#define Y\n"), first);
    EXPECT_EQ(gl.sourceCalls, 2);

    write("glsl.config", "#define H^");
    const auto withHeader = shaders().createShaderCode("v.glsl", 6, "#define X\n");
    ASSERT_TRUE(withHeader);
    // The same file and defines now give another code, because the header has become part of the
    // name; the earlier code is not handed out for it.
    EXPECT_NE(withHeader, first);
    EXPECT_EQ(gl.lastSources[4], "#define H\n");
    EXPECT_EQ(shaders().getShaderCode("v.glsl#define X\n#define H\n"), withHeader);
}

TEST_F(GLSLShaderManagerTest, UniformPropertiesAreCutUnlessTheShaderPakSaysRaw)
{
    test::FakeGLSL gl;
    const std::string source = "uniform vec4 a;\nZANITH_UNIFORM_PROPERTIES(a, (id = 1))\nuniform vec4 b;\n"
                               "ZANITH_UNIFORM_PROPERTIES(b, (id = 2))\nvoid main() {}\n";
    write("p.glsl", source);
    write("raw.glsl", source);
    // raw.glsl as a fragment stage without defines: preprocessed already, discards.
    ASSERT_EQ(mkdir(folder.path("GLSL").c_str(), 0700), 0);
    // The key has to equal what the request below produces: stage 19 gives ".frag", and without
    // defines or header nothing follows the two semicolons.
    write("GLSL/file.map", "pak0;1;1;raw.glsl.frag;;\n");

    const auto cut = shaders().createShaderCode("p.glsl", 19);
    ASSERT_TRUE(cut);
    // 2 x cuts + 9 entries with the final null, which GL does not see.
    ASSERT_EQ(gl.lastSources.size(), 2u * 2 + 8);
    // The first seven entries are the fixed prefix. Two cuts make five pieces: text, define, text,
    // define, text. The defines carry no line end of their own; the "\n" that followed the macro
    // opens the next piece and ends them, so it must not be swallowed by the cut.
    EXPECT_EQ(Strings(gl.lastSources.begin() + 7, gl.lastSources.end()),
              (Strings{"uniform vec4 a;\n", "#define a a_zanithprops_id1", "\nuniform vec4 b;\n",
                       "#define b b_zanithprops_id2", "\nvoid main() {}\n"}));
    EXPECT_FALSE(static_cast<CGLSLShaderCode*>(cut.get())->hasDiscard());

    const auto raw = shaders().createShaderCode("raw.glsl", 19);
    ASSERT_TRUE(raw);
    // The source is the same as p.glsl's, so the single uncut piece comes from the index entry
    // alone. The discard flag below comes from there too, as the source contains no discard.
    EXPECT_EQ(Strings(gl.lastSources.begin() + 7, gl.lastSources.end()), Strings{source});
    EXPECT_TRUE(static_cast<CGLSLShaderCode*>(raw.get())->hasDiscard());
}

TEST_F(GLSLShaderManagerTest, FailuresRegisterNothing)
{
    test::FakeGLSL gl;
    test::RecordingLogger logger;
    // Taken before the failures, to show at the end that the number of registered codes has not
    // changed.
    const std::uint16_t codes = shaders().getShaderCodes().getSize();

    // No file: null without a message of the manager (the file system reports the failed open).
    EXPECT_FALSE(shaders().createShaderCode("missing.glsl", 6));
    // The manager's own load message contains "GLSL", as the preprocessing error below shows, so
    // this word tells its lines from those of the file system.
    for (const auto& line : logger.lines)
        EXPECT_EQ(line.first.find("GLSL"), std::string::npos) << line.first;

    // A file that gives fewer bytes than its size.
    const char text[] = "void main() {}\n";
    boost::intrusive_ptr<ShortFile> shortFile(new ShortFile(text, sizeof text - 1, "short.glsl", false));
    // No short.glsl is on disk; the text comes from the file object passed as the last argument.
    EXPECT_FALSE(shaders().createShaderCode("short.glsl", 6, nullptr, shortFile.get()));
    EXPECT_TRUE(mentions(logger, "error reading short.glsl", 3));

    // The macro's outer parenthesis is never closed, so the end of the property list cannot be
    // found.
    write("bad.glsl", "void main() {}\nZANITH_UNIFORM_PROPERTIES(a, (id = 1)");
    EXPECT_FALSE(shaders().createShaderCode("bad.glsl", 6));
    EXPECT_TRUE(mentions(logger, "loading GLSL source \"bad.glsl\": error while preprocessing", 3));

    // A code that does not compile is tried again on the next request.
    write("broken.glsl", "BROKEN\n");
    EXPECT_FALSE(shaders().createShaderCode("broken.glsl", 6));
    EXPECT_FALSE(shaders().createShaderCode("broken.glsl", 6));
    // Both calls come from broken.glsl. The missing, short and badly cut sources failed before
    // anything reached GL, and the failed compile was not kept for reuse.
    EXPECT_EQ(gl.sourceCalls, 2);
    EXPECT_EQ(shaders().getShaderCodes().getSize(), codes);
}

TEST_F(GLSLShaderManagerTest, SourceLargerThanTheScratchHeapIsRead)
{
    test::FakeGLSL gl;
    std::string source;
    while (source.size() < 300000)
        source += "// a line of comment that makes the source larger than any scratch heap\n";
    source += "void main() {}\n";
    write("large.glsl", source);
    const bool fallback = core::getProcessBufferFallback();
    // With the fallback off, a buffer too large for the scratch heap has to be dealt with by the
    // manager itself, which must leave this process-wide switch as it found it.
    core::setProcessBufferFallback(false);
    const auto code = shaders().createShaderCode("large.glsl", 6);
    EXPECT_FALSE(core::getProcessBufferFallback());
    // Restored before the fatal assertion below, which would leave the test at once and pass the
    // changed switch on to later tests.
    core::setProcessBufferFallback(fallback);
    ASSERT_TRUE(code);
    EXPECT_EQ(gl.lastSources.back(), source);
}

TEST_F(GLSLShaderManagerTest, ProgramsAreLinkedOnceFromBothStages)
{
    test::FakeGLSL gl;
    write("v.glsl", "void main() {}\n");
    write("f.glsl", "void main() {}\n");
    // Read before the request, since the program is expected to take exactly this id.
    const std::uint16_t id = shaders().getNextId();
    const auto program = shaders().createShader("lit", "v.glsl", "#define V\n", "f.glsl", nullptr);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->getID(), id);
    EXPECT_STREQ(program->getName(), "lit");
    EXPECT_EQ(shaders().get(shaders().getId("lit")), program);
    // The name decides: "lit" is found before any file is opened, so sources that do not exist do
    // no harm and the link count stays at 1.
    EXPECT_EQ(shaders().createShader("lit", "other.glsl", nullptr, "other.glsl", nullptr), program);
    EXPECT_EQ(gl.linkCalls, 1);

    // From codes: the registered program first, then null codes.
    const auto vertex = shaders().createShaderCode("v.glsl", 6, "#define V\n");
    // The name is looked up before the codes are examined, so null codes still return the
    // registered program; under a new name one null code is enough to fail.
    EXPECT_EQ(shaders().createShaderFromCodes("lit", nullptr, nullptr), program);
    EXPECT_FALSE(shaders().createShaderFromCodes("unlit", vertex, nullptr));
    const auto fragment = shaders().createShaderCode("f.glsl", 19);
    const auto unlit = shaders().createShaderFromCodes("unlit", vertex, fragment);
    ASSERT_TRUE(unlit);
    EXPECT_NE(unlit, program);

    // A missing fragment source leaves the vertex code registered and no program.
    write("w.glsl", "void main() {}\n");
    // The vertex stage is made first, so it is already registered when the fragment file turns out
    // to be missing.
    EXPECT_FALSE(shaders().createShader("half", "w.glsl", nullptr, "nofile.glsl", nullptr));
    EXPECT_TRUE(shaders().getShaderCode("w.glsl"));
    EXPECT_EQ(shaders().getId("half"), IShaderManager::InvalidId);

    // A program that does not link is not registered and takes no id.
    gl.linkFails = true;
    const std::uint16_t next = shaders().getNextId();
    EXPECT_FALSE(shaders().linkShader("failed", vertex, fragment));
    EXPECT_EQ(shaders().getId("failed"), IShaderManager::InvalidId);
    EXPECT_EQ(shaders().getNextId(), next);
}

// One real pair on Mesa: the engine's defines, a uniform property and the link.
TEST_F(GLSLShaderManagerTest, RealProgramCompilesWithTheEngineDefines)
{
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    ASSERT_TRUE(egl.make(why)) << why;
    write("real.vert", "#ifndef ZANITH_OPENGLES_2\n#error no defines\n#endif\n"
                       "attribute highp vec4 Vertex;\nuniform mediump mat4 WorldViewProjectionMatrix;\n"
                       "void main(void) { gl_Position = WorldViewProjectionMatrix * Vertex; }\n");
    // The property macro comes before the declaration, so its define renames the uniform to
    // tint_zanithprops_id3 everywhere below. TINT_VALUE becomes tint and then that long name. The
    // output has to use the uniform, or the linker may drop it as inactive.
    write("real.frag", "ZANITH_UNIFORM_PROPERTIES(tint, (id = 3))\nuniform mediump vec4 tint;\n"
                       "void main(void) { gl_FragColor = TINT_VALUE; }\n");
    const auto program =
        shaders().createShader("real", "real.vert", nullptr, "real.frag", "#define TINT_VALUE tint\n");
    ASSERT_TRUE(program);
    bool found = false;
    // The program is searched for the short name: the marker and its properties are split off when
    // the uniforms are read after the link.
    for (std::uint16_t i = 0; i < program->getParameterCount(0); ++i)
        if (std::string(program->getParameters(0)[i].getName()) == "tint")
            found = true;
    EXPECT_TRUE(found);
}

} // namespace
