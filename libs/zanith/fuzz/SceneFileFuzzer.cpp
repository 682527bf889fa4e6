// Reads arbitrary bytes as a scene file into a fresh scene manager: elements
// nested and closed at random, unknown node types and elements, attribute,
// material and user-data blocks. The scene is then saved again.

#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/Fs.h"

#include <cstddef>
#include <cstdint>

namespace {

// A write file that keeps nothing.
class DiscardingWriteFile : public zanith::io::IWriteFile
{
public:
    std::int32_t write(const void*, std::uint32_t size) override { return static_cast<std::int32_t>(size); }
    void flush() override {}
    bool seek(std::int32_t, bool) override { return true; }
    std::int32_t getPos() const override { return 0; }
    const char* getFileName() const override { return "discard.xml"; }
    const char* getFullFileName() const override { return "discard.xml"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    if (size > (1u << 20))
        return 0;
    static brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem(new io::CBrumFileSystem(&frameworkFs));
    boost::intrusive_ptr<scene::CSceneManager> scene(
        new scene::CSceneManager(nullptr, fileSystem, new scene::CSceneGraphCuller));
    boost::intrusive_ptr<io::IReadFile> file =
        new io::CMemoryReadFile(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size), "scene.xml", false);
    scene->loadSceneFromReader(file.get());
    boost::intrusive_ptr<io::IWriteFile> out(new DiscardingWriteFile);
    scene->saveSceneToFile(out.get());
    return 0;
}
