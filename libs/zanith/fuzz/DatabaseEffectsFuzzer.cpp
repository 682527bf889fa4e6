// Effects, materials and vertex-attribute maps of scene databases from raw
// bytes: every effect becomes a material renderer for the OpenGL ES driver
// type, every material a material, and records near the document's start are
// read as instance-material records.

#include "MaterialBuilders.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/databaseEffects.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"

#include <cstring>

using namespace zanith;
using namespace zanith::collada;

namespace {

// Passed to the factory as the video driver, so its type code decides which kind of material
// renderer the effects are built for.
class GLESDriver : public materialtest::MaterialDriver
{
public:
    std::uint32_t getDriverTypeCode() const override { return 8; }
};

// Headers are the define texts alone, so the seed's passes find their program.
class FuzzFactory : public CColladaFactory
{
public:
    // Works from the pass record alone. A missing string comes back as null, and assigning null to
    // std::string is undefined, so each header falls back to an empty text.
    void getShaderHeader(const CColladaDatabase&, const res::SRecord&, const res::SRecord&, const res::SRecord& pass,
                         std::string& vertexHeader, std::string& fragmentHeader) override
    {
        vertexHeader = pass.string(0x0C) ? pass.string(0x0C) : "";
        fragmentHeader = pass.string(0x18) ? pass.string(0x18) : "";
    }
    // No image file is opened: every image record yields a texture that carries just the name at
    // offset 8, or an empty name if the record has none.
    boost::intrusive_ptr<video::ITexture> loadTexture(const CColladaDatabase&, video::IVideoDriver*,
                                                      const res::SRecord& image) override
    {
        return new materialtest::CountedTexture(image.string(8) ? image.string(8) : "");
    }
};

struct SEnvironment
{
    // The members are built first, in declared order, because fileSystem keeps to frameworkFs and
    // manager to fileSystem. Reordering them would pass on objects not yet constructed. The data
    // path is set only once all of them exist.
    SEnvironment()
    {
        core::SSharedString::poolHook(true);
        frameworkFs.SetDataPath(folder.path("").c_str());
    }
    test::TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    FuzzFactory factory;
};

// A fresh driver per input, with the program the seed's passes name.
boost::intrusive_ptr<GLESDriver> makeDriver()
{
    using materialtest::param;
    boost::intrusive_ptr<GLESDriver> driver(new GLESDriver());
    video::IShaderManager* shaders = driver->getShaderManager();
    const std::string key = detail::makeShaderKey("v.glsl", "", "f.glsl", "");
    // The parameters mix constants, a sampler, a matrix and a two-element light array, so that
    // material creation meets several parameter types. The id comes from the same manager the
    // shader is then added to.
    boost::intrusive_ptr<video::IShader> shader(new materialtest::FakeShader(
        shaders->getNextId(), driver.get(), {}, 0,
        {param("u_color", video::ESPT_CONSTANT, video::ESPVT_FLOAT4),
         param("u_tex", video::ESPT_TEXTURE, video::ESPVT_SAMPLER2D),
         param("u_lights", video::ESPT_LIGHT, video::ESPVT_LIGHT, 2),
         param("u_matrix", video::ESPT_CONSTANT, video::ESPVT_FLOAT4X4),
         param("u_time", video::ESPT_CONSTANT, video::ESPVT_FLOAT)},
        0));
    shaders->addShader(key.c_str(), shader);
    return driver;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and shared by all later ones, so what an input leaves in the
    // manager has to be unloaded before returning.
    static SEnvironment environment;
    if (size > 0x100000)
        return 0;
    std::uint8_t* copy = new std::uint8_t[size + 1];
    std::memcpy(copy, data, size);
    // The final true hands the array to the file, which is why nothing here deletes it.
    io::IReadFilePtr file(new io::CMemoryReadFile(copy, static_cast<std::int32_t>(size), "fuzz.bsdb", true));
    {
        // The block makes the root, database and driver go, in that order, before the manager is
        // emptied below.
        const boost::intrusive_ptr<GLESDriver> driver = makeDriver();
        CColladaDatabase db(file, &environment.factory);
        if (db.getResFile()) {
            const boost::intrusive_ptr<CRootSceneNode> root(new CRootSceneNode(db));
            // Indices 0 to 3 are tried without testing the record, so the factory also has to cope
            // with indices past the last effect.
            for (std::uint32_t i = 0; i < 4; ++i) {
                const res::SRecord effect = db.getEffect(i);
                environment.factory.createMaterialRenderer(db, driver.get(), effect, effect.string(0), "fuzz", root.get());
            }
            boost::intrusive_ptr<scene::CMeshBuffer> buffer(new scene::CMeshBuffer());
            buffer->VertexStreams = new video::CVertexStreams();
            buffer->VertexStreams->streams.resize(2);
            buffer->VertexStreams->streams[1].attributeId = 1;
            for (std::uint32_t i = 0; i < 4; ++i) {
                const boost::intrusive_ptr<video::CMaterial> material =
                    root->getOrCreateMaterial(db.getMaterial(i), driver.get());
                if (!material)
                    continue;
                const res::SRecord root0 = db.getRoot();
                // Eight adjacent 68-byte windows from the root record, whatever their bytes mean:
                // k = 3 covers bytes 204 to 271. The last argument is true for odd k, so both
                // settings are tried.
                for (std::uint32_t k = 0; k < 8; ++k)
                    environment.factory.createVertexAttributeMap(material.get(), 0, root0.advance(k * 68, 68),
                                                                 buffer.get(), k % 2 == 1);
            }
        }
    }
    // Reached also when the database did not open.
    environment.manager->unloadAll();
    return 0;
}
