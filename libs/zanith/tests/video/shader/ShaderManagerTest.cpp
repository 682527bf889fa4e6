/*
 * Exercises the null shader manager, its shaders and their batch bakers through a driver that only
 * counts batching resets. For the fixture's tests, setup makes a temporary folder the working
 * directory and then initialises the driver's manager, so shader files land where the tests can
 * read them back. The tests share that one driver and reach the manager through it. The
 * shared-name pool is switched on before the first object and off after the last one, an order
 * that setup, teardown and the closing test outside the fixture all keep.
 */
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/IAttributes.h"
#include "zanith/video/CGenericBaker.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/shader/CNullShader.h"
#include "zanith/video/shader/CNullShaderManager.h"
#include "zanith/video/IVideoDriver.h"

#include "RecordingLogger.h"
#include "TempFolder.h"
#include "brum/Fs.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

using namespace zanith;
using namespace zanith::video;

namespace {

// A driver with a file system, a null shader manager and a record of the
// batching resets it was asked for.
class RecordingDriver : public IVideoDriver
{
public:
    // The file system is borrowed as a raw pointer, so its owner has to outlive the driver. While
    // the base constructor runs, neither this member nor the override of getFileSystem() is in
    // effect yet.
    explicit RecordingDriver(io::IFileSystem* fileSystem)
        : IVideoDriver(nullptr, new CNullShaderManager()), fileSystem(fileSystem)
    {
    }
    io::IFileSystem* getFileSystem() const override { return fileSystem; }
    // Counts the request instead of acting on it, so a test can tell how often the manager asked
    // for a reset.
    void clearBatchingState() override { ++batchingResets; }
    void setViewPortImpl(const core::recti&) override {}
    void clearBuffersImpl(std::uint32_t) override {}
    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
    {
        return new CNullDriver::CBuffer(this, p);
    }

    io::IFileSystem* fileSystem;
    int batchingResets = 0;

protected:
    void setTransformImpl(E_TRANSFORMATION_STATE, const core::CMatrix4&, const core::aabbox3df&,
                          std::uint32_t) override
    {
    }
};

class ShaderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the driver, because shaders and their parameters use shared names.
        core::SSharedString::poolHook(true);
        fileSystem = new io::CBrumFileSystem(&frameworkFs);
        // Kept so that TearDown can put the working directory back for whatever runs next.
        previousFolder = fileSystem->getWorkingDirectory();
        std::string root = folder.path("");
        // Cuts the last character, so that the working directory is set to the bare folder path
        // without the ending that path("") leaves.
        root.pop_back();
        fileSystem->changeWorkingDirectoryTo(root.c_str());
        driver = new RecordingDriver(fileSystem.get());
        // The driver's constructor ran before its file system could answer.
        shaders().init(driver.get(), false);
    }
    void TearDown() override
    {
        // The driver goes first because it holds a raw pointer to the file system. The file system
        // is still needed to restore the directory, and the pool is unhooked only when no shader
        // is left to hold a name.
        driver.reset();
        fileSystem->changeWorkingDirectoryTo(previousFolder.c_str());
        fileSystem.reset();
        core::SSharedString::poolHook(false);
    }

    // Dereferences the driver, so it is valid only between SetUp and TearDown.
    IShaderManager& shaders() { return *driver->getShaderManager(); }

    std::string readFile(const std::string& name) { return folder.read(name); }

    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem;
    boost::intrusive_ptr<RecordingDriver> driver;
    std::string previousFolder;
};

} // namespace

// The list runs from one path to {folder, extra}, then to {first, folder, extra} because true
// inserts at the front. The last two calls repeat known paths and change nothing: the front flag
// does not move "extra" from the end.
TEST_F(ShaderManagerTest, InitUsesTheWorkingDirectoryAndSearchPathsStayUnique)
{
    CNullShaderManager manager;
    // With true, init leaves one search path in the list, which is the starting point for the
    // counts below.
    manager.init(driver.get(), true);
    EXPECT_EQ(manager.getShaderFolder(), fileSystem->getWorkingDirectory());
    ASSERT_EQ(manager.getSearchPaths().size(), 1u);
    manager.addSearchPath("extra");
    manager.addSearchPath("first", true);
    manager.addSearchPath("extra", true);
    manager.addSearchPath("first");
    ASSERT_EQ(manager.getSearchPaths().size(), 3u);
    EXPECT_EQ(manager.getSearchPaths()[0], "first");
    EXPECT_EQ(manager.getSearchPaths()[2], "extra");

    // A manager that was never initialised reports "." as its folder and has no search paths.
    CNullShaderManager unused;
    EXPECT_EQ(unused.getShaderFolder(), ".");
    EXPECT_TRUE(unused.getSearchPaths().empty());
}

TEST_F(ShaderManagerTest, NullShadersAreFoundOrCreatedAndRemovedWhenUnused)
{
    boost::intrusive_ptr<IShader> first = getOrCreateNullShader(&shaders(), "NULL");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getID(), 0);
    // The second call with the same name returns the same object, so the manager still holds one
    // shader.
    EXPECT_EQ(getOrCreateNullShader(&shaders(), "NULL"), first);
    EXPECT_EQ(shaders().getSize(), 1);
    // A fresh null shader has its ID as its handle, 0 here and 4 in the round-trip test below, and
    // needs no loading step to be ready.
    auto* null = static_cast<CNullShader*>(first.get());
    EXPECT_EQ(null->getHandle(), 0u);
    EXPECT_EQ(first->getVertexAttributeMask(), 1u);
    EXPECT_TRUE(first->isReady());

    // Registered under a private copy of the name.
    {
        std::string name = "copied";
        // The string dies at the end of this block, so the lookup below works only if the manager
        // kept its own characters. The shader calls itself "other" but is found as "copied": the
        // registered name is the key.
        EXPECT_TRUE(shaders().addShader(name.c_str(), new CNullShader(shaders().getNextId(), "other", driver.get())));
    }
    EXPECT_EQ(shaders().getId("copied"), 1);

    // A shader counts as unused when nobody but the manager holds it. The variable first still
    // refers to "NULL", which therefore survives with its ID.
    EXPECT_EQ(shaders().removeUnusedShaders(), 1); // only "copied"
    EXPECT_EQ(shaders().getId("NULL"), 0);
    first.reset();
    // This raw pointer holds no reference, and the shader it points to goes away with the next
    // call.
    null = nullptr;
    EXPECT_EQ(shaders().removeUnusedShaders(), 1);
    // IDs are given out again: with the manager empty, the next shader gets 0.
    EXPECT_EQ(getOrCreateNullShader(&shaders(), "NULL")->getID(), 0);
}

TEST_F(ShaderManagerTest, BatchBakersAreMadeOncePerShaderAndReleasedWhenUnused)
{
    const boost::intrusive_ptr<IShader> shader = getOrCreateNullShader(&shaders(), "s");
    // An ID without a shader gives null.
    EXPECT_EQ(shaders().getBatchBaker(9), nullptr);
    boost::intrusive_ptr<IBatchBaker> baker = shader->getBatchBaker();
    ASSERT_TRUE(baker);
    EXPECT_EQ(static_cast<CGenericBaker*>(baker.get())->getShader(), shader.get());
    EXPECT_EQ(shaders().getBatchBaker(shader->getID()), baker);

    EXPECT_EQ(shaders().releaseUnusedBatchBakers(), 0); // still held here
    // The reset is requested even though no baker was released, so the count follows the calls and
    // not the releases.
    EXPECT_EQ(driver->batchingResets, 1);
    IBatchBaker* old = baker.get();
    // Leaves the manager as the baker's only holder, which makes it releasable.
    baker.reset();
    EXPECT_EQ(shaders().releaseUnusedBatchBakers(), 1);
    EXPECT_EQ(driver->batchingResets, 2);
    // The lookup by ID makes a new baker after the release. It may get the old one's address, so
    // comparing the two pointers would prove nothing.
    baker = shaders().getBatchBaker(shader->getID());
    EXPECT_TRUE(baker);
    (void)old;
}

TEST_F(ShaderManagerTest, WriteShaderWritesItsDescriptionInsideTheShaderFolder)
{
    const boost::intrusive_ptr<IShader> shader = getOrCreateNullShader(&shaders(), "water");
    ASSERT_TRUE(shaders().writeShader(shader.get(), "water"));
    const std::string first = readFile("water.shd");
    ASSERT_FALSE(first.empty());
    // The extension is added only when it is absent: "water" and "water.shd" name the same file,
    // and writing it again gives the same bytes.
    ASSERT_TRUE(shaders().writeShader(shader.get(), "water.shd"));
    EXPECT_EQ(readFile("water.shd"), first);
    // The XML writer writes wide units.
    for (const wchar_t* text : {L"water", L"Vertex Attributes", L"VertexAttributeMask", L"Stage 1", L"HasDiscard"}) {
        // The length is passed explicitly because the bytes of wide ASCII text contain zeros. With
        // a four-byte wchar_t, "water" becomes a pattern of 20 bytes.
        const std::string units(reinterpret_cast<const char*>(text), std::wcslen(text) * sizeof(wchar_t));
        EXPECT_NE(first.find(units), std::string::npos);
    }

    test::RecordingLogger logger;
    // The third name starts inside the folder but ends one level above it, since it goes down once
    // and up twice.
    for (const char* name : {"../escape", "/tmp/absolute", "a/../../b"})
        EXPECT_FALSE(shaders().writeShader(shader.get(), name)) << name;
    // This path stays inside the shader folder, but its parent folders do not exist and the write
    // does not create them.
    EXPECT_FALSE(shaders().writeShader(shader.get(), "missing/folder/x"));
    EXPECT_FALSE(shaders().writeShader(nullptr, "x"));
}

TEST_F(ShaderManagerTest, ShaderDescriptionRoundTripsThroughAttributes)
{
    CNullShader shader(4, "plain", driver.get());
    boost::intrusive_ptr<io::IAttributes> attributes = fileSystem->createEmptyAttributes(nullptr);
    // Serialising first fills the set with the shader's own entries, which are then edited and
    // read back.
    shader.serializeAttributes(attributes.get());
    attributes->enterGroup("Stage 0");
    EXPECT_EQ(attributes->getInt("ParameterCount"), 0);
    // The mask and the discard flag lie outside the stage group, so the group has to be left
    // before they are set.
    attributes->leaveGroup();
    attributes->setInt("VertexAttributeMask", 5);
    attributes->setBool("HasDiscard", true);
    shader.deserializeAttributes(attributes.get());
    EXPECT_EQ(shader.getVertexAttributeMask(), 5u);
    EXPECT_TRUE(shader.hasDiscard());
    EXPECT_EQ(shader.getHandle(), 4u);
    // The shader has no parameters or attributes, so these lookups show the not-found values:
    // 0xFFFF for a parameter and 255 for a vertex attribute.
    EXPECT_EQ(shader.getParameterID("anything", 0), 0xFFFF);
    EXPECT_EQ(shader.getParameterIDByType(6, 0), 0xFFFF);
    EXPECT_EQ(shader.getVertexAttributeIndex(0), 255);
}

TEST(NullDriverShaders, TheNullDriverOwnsANullShaderManager)
{
    core::SSharedString::poolHook(true);
    {
        // The inner block makes the driver and its shaders die before the pool is switched off
        // below.
        boost::intrusive_ptr<IVideoDriver> driver = createNullDriver(nullptr);
        IShaderManager* manager = driver->getShaderManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->getVideoDriver(), driver.get());
        EXPECT_TRUE(getOrCreateNullShader(manager, "NULL"));
    }
    core::SSharedString::poolHook(false);
}
