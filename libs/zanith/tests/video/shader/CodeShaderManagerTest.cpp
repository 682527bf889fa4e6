/*
 * Checks ICodeShaderManager with files in a temporary folder: loading the global header and the
 * shader pak index, joining file name, defines and header into keys and code names, and removing
 * code objects. The fixture makes that folder the working directory and gives the manager a driver
 * built on a file system. The tests write a file, call the manager, then compare texts, lookups
 * and log lines. A file has to be written before the load call that should find it, and the logger
 * has to exist before the calls it records.
 */
#include "zanith/core/ProcessBuffer.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/shader/CNullShader.h"
#include "zanith/video/shader/CNullShaderManager.h"
#include "zanith/video/shader/ICodeShaderManager.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/Fs.h"

#include "FileSystemDriver.h"
#include "RecordingLogger.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Hands its base a plain CNullShaderManager. The manager under test is the fixture's own member,
// which only receives this driver through init().
class FileDriver : public videotest::FileSystemDriver
{
public:
    explicit FileDriver(io::IFileSystem* fileSystem) : FileSystemDriver(fileSystem, new CNullShaderManager()) {}
};

// The least that can be registered as shader code: a name to look it up by. The attribute methods
// stay empty because no test here saves or loads such an object.
class CodeOnly : public IShaderCode
{
public:
    explicit CodeOnly(const char* name) : IShaderCode(name) {}
    void serializeAttributes(io::IAttributes*) const override {}
    void deserializeAttributes(io::IAttributes*) override {}
};

class CodeShaderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        fileSystem = new io::CBrumFileSystem(&frameworkFs);
        previousFolder = fileSystem->getWorkingDirectory();
        std::string root = folder.path("");
        // path("") ends in the separator that joins folder and file name; dropping it leaves the
        // bare folder name.
        root.pop_back();
        fileSystem->changeWorkingDirectoryTo(root.c_str());
        driver = new FileDriver(fileSystem.get());
        manager.init(driver.get(), true);
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the process leaves the temporary folder before
        // that folder goes.
        fileSystem->changeWorkingDirectoryTo(previousFolder.c_str());
        core::SSharedString::poolHook(false);
    }

    void write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps "\r\n" and "\n" as given, and the unnamed stream closes at the end of
        // the statement, so the text is written out before the manager opens the file.
        std::ofstream(folder.path(name), std::ios::binary) << text;
    }

    // The notes among the lines (the file system reports each failed open itself).
    // The notes of a missing optional file, below the information level
    // (the game's logger, at its threshold of 1, shows none).
    static std::vector<std::pair<std::string, std::int32_t>> notes(const test::RecordingLogger& logger)
    {
        std::vector<std::pair<std::string, std::int32_t>> out;
        for (const auto& line : logger.lines)
            if (line.second == 0)
                out.push_back(line);
        return out;
    }

    // A process-buffer text as a string, released.
    static std::string take(char* text)
    {
        // The copy is taken before the buffer is released. A null becomes "<null>", since a
        // std::string must not be built from a null pointer, and a comparison then fails with a
        // readable text.
        std::string out = text ? text : "<null>";
        core::releaseProcessBuffer(text);
        return out;
    }

    test::TempFolder folder;
    // The file system keeps to this object's address, so it is declared first and destroyed later;
    // likewise the manager, declared last, goes before the driver it was given.
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem;
    boost::intrusive_ptr<FileDriver> driver;
    std::string previousFolder;
    ICodeShaderManager manager;
};

} // namespace

TEST_F(CodeShaderManagerTest, GlobalHeaderNamesAndKeys)
{
    test::RecordingLogger logger;
    // Before the header exists: keys and names without it; one note only.
    manager.loadGlobalHeader(folder.path("glsl.config").c_str());
    manager.loadGlobalHeader(folder.path("glsl.config").c_str());
    EXPECT_EQ(manager.getGlobalHeader(), nullptr);
    ASSERT_EQ(notes(logger).size(), 1u);
    EXPECT_EQ(notes(logger)[0].first, folder.path("glsl.config") + " not found; if you do not need one, create an empty one");

    std::size_t length = 0;
    EXPECT_EQ(take(manager.makeShaderPakKey("water.glsl", 10, 19, "", 0, "#define A\n", 10, &length)),
              "water.glsl.frag;;#define A^");
    // The length leaves out the final null: 15 for "water.glsl.frag", 2 for the separators and 10
    // for "#define A^", whose caret stands for the line end.
    EXPECT_EQ(length, 27u);
    EXPECT_EQ(take(manager.makeShaderPakKey("sky.glsl", 8, 6, nullptr, 0, nullptr, 0, nullptr)), "sky.glsl.vert;;");

    // A header of two words joined by a caret becomes two lines, and a caret again in keys.
    write("glsl.config", "precision^mediump");
    manager.loadGlobalHeader(folder.path("glsl.config").c_str());
    EXPECT_STREQ(manager.getGlobalHeader(), "precision\nmediump");
    EXPECT_EQ(manager.getGlobalHeaderLength(), 17);
    EXPECT_EQ(take(manager.makeShaderPakKey("a.glsl", 6, 8, "m", 1, "o\n", 2, nullptr)), "a.glsl.vert;m;o^precision^mediump");
    EXPECT_EQ(take(manager.makeShaderCodeName("a.glsl", "m", "o\n", &length)), "a.glslmo\nprecision\nmediump");
    // The code name has no separators and keeps its line ends: 6 for "a.glsl", 1 for "m", 2 for
    // "o\n" and 17 for the header make 26.
    EXPECT_EQ(length, 26u);
    EXPECT_EQ(notes(logger).size(), 1u);

    // Loaded once: a changed file is not read again.
    write("glsl.config", "other");
    manager.loadGlobalHeader(folder.path("glsl.config").c_str());
    EXPECT_STREQ(manager.getGlobalHeader(), "precision\nmediump");
}

// Each manager says once what it misses: the next one (another driver of the
// same process) says it again.
TEST_F(CodeShaderManagerTest, EachManagerNotesOnceAMissingHeaderAndIndex)
{
    test::RecordingLogger logger;
    for (int round = 0; round < 2; ++round) {
        // A new manager in each round starts without any note made. Header and index give one note
        // each, the second call adds none, so two rounds give 4.
        ICodeShaderManager other;
        other.init(driver.get(), true);
        for (int call = 0; call < 2; ++call) {
            other.loadGlobalHeader(folder.path("glsl.config").c_str());
            other.loadShaderPakIndex(folder.path("GLSL").c_str());
        }
    }
    EXPECT_EQ(notes(logger).size(), 4u);
}

TEST_F(CodeShaderManagerTest, ShaderPakIndex)
{
    test::RecordingLogger logger;
    manager.loadShaderPakIndex(folder.path("GLSL").c_str());
    manager.loadShaderPakIndex(folder.path("GLSL").c_str());
    EXPECT_FALSE(manager.isShaderPakIndexLoaded());
    ASSERT_EQ(notes(logger).size(), 1u);
    const std::string map = folder.path("GLSL/file.map");
    EXPECT_EQ(notes(logger)[0].first, map + " not found; if you do not use a shader pak, provide an " + map +
                                             " (which can be empty in some cases)");
    EXPECT_EQ(manager.findInShaderPak("water.glsl", 19, "", "#define A\n"), nullptr);

    // An output stream creates no folders, so without this the write below would fail silently and
    // the index would stay missing.
    ASSERT_EQ(mkdir(folder.path("GLSL").c_str(), 0700), 0);
    // LF and CRLF lines, a duplicate key (the first counts), malformed lines skipped.
    write("GLSL/file.map", "e1;1;0;water.glsl.frag;;#define A^\r\n"
                           "e2;0;1;water.glsl.frag;;#define A^\n"
                           "no separator here\n"
                           "short;1;\n"
                           "\n"
                           "e3;0;1;sky.glsl.vert;;\n"
                           "e4;1;1;tail.glsl.vert;;");
    // The two failed loads above do not count as loaded, so this call looks for the file again.
    manager.loadShaderPakIndex(folder.path("GLSL").c_str());
    ASSERT_TRUE(manager.isShaderPakIndexLoaded());
    // Seven lines leave three entries, water, sky and tail: e2 repeats the key of e1, and the
    // other three lines lack a complete entry.
    EXPECT_EQ(manager.getShaderPakIndexSize(), 3u);

    const ICodeShaderManager::SShaderPakEntry* water = manager.findInShaderPak("water.glsl", 19, "", "#define A\n");
    ASSERT_NE(water, nullptr);
    EXPECT_STREQ(water->second, "e1");
    // The fields of a line are name, preprocessed flag, discard flag and key; "e1;1;0;" therefore
    // gives true here and false for the discard. The key itself contains semicolons, so only the
    // first three separate fields.
    EXPECT_TRUE(ICodeShaderManager::isPreprocessed(*water));
    EXPECT_FALSE(ICodeShaderManager::hasDiscard(*water));
    const ICodeShaderManager::SShaderPakEntry* sky = manager.findShaderPakEntry("sky.glsl.vert;;");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(ICodeShaderManager::hasDiscard(*sky));
    // The last line counts although no line end follows it.
    EXPECT_NE(manager.findShaderPakEntry("tail.glsl.vert;;"), nullptr);
    EXPECT_EQ(manager.findShaderPakEntry("Sky.glsl.vert;;"), nullptr);
    EXPECT_EQ(notes(logger).size(), 1u);
}

TEST_F(CodeShaderManagerTest, CodeObjectsGoAfterTheShadersThatHeldThem)
{
    boost::intrusive_ptr<IShaderCode> code(new CodeOnly("v"));
    EXPECT_NE(manager.addShaderCode(code), 0xFFFF);
    EXPECT_EQ(manager.addShaderCode(nullptr), 0xFFFF);
    EXPECT_EQ(manager.getShaderCode("v"), code);
    EXPECT_EQ(manager.getShaderCode("w"), nullptr);

    // A shader that holds the code keeps it through the first removal of
    // unused objects only while the shader is held too.
    struct HoldingShader : CNullShader
    {
        HoldingShader(const boost::intrusive_ptr<IShaderCode>& c) : CNullShader(0, "s", nullptr), code(c) {}
        boost::intrusive_ptr<IShaderCode> code;
    };
    // The test keeps no pointer to the new shader, so that the manager alone holds it and may
    // count it as unused.
    ASSERT_TRUE(manager.addShader(new HoldingShader(code)));
    code.reset();
    // The expected count is 1, for the shader, though the code is gone after the same call. The
    // code can only go once the shader has let go of it, so shaders have to be handled first.
    EXPECT_EQ(manager.removeUnusedShaders(), 1u);
    EXPECT_EQ(manager.getShaderCode("v"), nullptr);
}
