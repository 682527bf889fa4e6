/*
 * Checks how level geometry becomes one fixed collision body whose ray hits report a surface id.
 * Geometry enters as a mesh file, as single parts or as the segments of a batch mesh, and has to
 * be added before Compile, which builds the body and closes the mesh to further parts. A hit's
 * surface comes from the record of the part that was struck: 0 without a record, a plain id, or a
 * map read at the hit's texture coordinates. Mesh files and single parts are given in metres,
 * while batch meshes and rays use game units, 100 to the metre.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MaterialBuilders.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "shell/Application.h"
#include "render/BatchSegmentGroup.h"
#include "zanith/scene/CMesh.h"
#include "zanith/scene/CMeshBuffer.h"
#include "render/CustomMaterialUserData.h"
#include "render/CollisionMaterialTexture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitPhysics.h"
#include "support/LogFilterScope.h"

namespace {


// count separate triangles side by side from x0 (metres), each 0.5 m wide.
gametest::MeshPartSpec Triangles(int count, float y, float x0 = -8.0f)
{
    gametest::MeshPartSpec part;
    for (int i = 0; i < count; ++i) {
        const float x = x0 + i * 0.5f;
        // Indices count from the start of the part, so each triangle is offset by the vertices
        // already there: the third one uses 6, 7 and 8. No vertex is shared between triangles.
        const auto base = static_cast<std::uint16_t>(part.vertices.size());
        part.vertices.push_back({x, y, -1.0f, 0, 0});
        part.vertices.push_back({x + 0.5f, y, -1.0f, 0, 0});
        part.vertices.push_back({x, y, 1.0f, 0, 0});
        part.indices.insert(part.indices.end(), {base, static_cast<std::uint16_t>(base + 1),
                                                 static_cast<std::uint16_t>(base + 2)});
    }
    return part;
}

class EnvironmentMeshTest : public ::testing::Test
{
protected:
    // Maps are shared by resource, and two tests mount different maps under the same name, 2 x 1
    // and 4 x 2 ids. Clearing them here keeps one test from reading the other's. This runs before
    // the fixture's members are destroyed, so the resources are still there.
    void TearDown() override { CollisionMaterialTexture::ClearAll(); }

    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
};

TEST_F(EnvironmentMeshTest, MeshFilePartsCompileIntoTheLevelBody)
{
    // Parts of 30 and 12 indices: index total 1 x 30 + 2 x 12.
    resources.Set(2, gametest::BuildLevelMesh({Triangles(10, 0.0f), Triangles(4, -2.0f, -2.0f)}));
    resources.Mount();
    PhysicsManager manager(gametest::kPhysicsBounds);
    PhysicsEnvironmentMesh* mesh = manager.GetEnvironmentMesh();
    ASSERT_TRUE(mesh->LoadMeshes(2));
    // The body does not exist yet: loading only collects parts, and GetBody stays null until
    // Compile.
    EXPECT_EQ(mesh->GetPartCount(), 2);
    EXPECT_EQ(mesh->GetIndexTotal(), 54);
    EXPECT_FALSE(mesh->IsCompiled());
    EXPECT_EQ(mesh->GetBody(), nullptr);

    mesh->Compile(3, false);
    ASSERT_TRUE(mesh->IsCompiled());
    PhysicsBody* body = mesh->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetName(), "PhysicsEnvironmentMesh");
    EXPECT_EQ(body->GetFilterInfo(), 1u);
    EXPECT_EQ(body->GetMotionType(), PhysicsBody::kMotionFixed);
    EXPECT_TRUE(body->GetRigidBody()->isStaticObject());
    EXPECT_EQ(body->GetRigidBody()->getFriction(), 1.0f);
    EXPECT_EQ(body->GetRigidBody()->getRestitution(), 0.0f);
    EXPECT_TRUE(body->IsInWorld());
    EXPECT_EQ(PhysicsManager::GetUserData(body)->kind, PhysicsUserData::kLevelCollision);
    // The user data leads from a body back to the mesh, which is how code that holds only a hit
    // body can reach the mesh's parts.
    EXPECT_EQ(PhysicsManager::GetUserData(body)->object, mesh);

    // Parts from the mesh file have no surface record: surface 0, and the
    // part and triangle are those hit.
    const float from[3] = {-800.0f + 25.0f + 3 * 50.0f, 100.0f, -50.0f};
    const float down[3] = {0.0f, -500.0f, 0.0f};
    // The start lies over triangle 3 of the first part: x = -800 + 25 + 150 = -625, between its
    // corners at -650 and -600. At z = -50 the triangle is still 37.5 units wide, so 25 units in
    // is a hit.
    float distance = 0.0f;
    float triangle[9];
    float point[3];
    std::int32_t surface = -1;
    ASSERT_TRUE(manager.CastRayClosest(from, down, &distance, triangle, point, &surface, 2));
    EXPECT_EQ(surface, 0);
    // The distance is in game units along the ray, not a fraction of its 500-unit length: from y =
    // 100 down to y = 0.
    EXPECT_NEAR(distance, 100.0f, 1e-3f);
    const float expected[9] = {-650.0f, 0.0f, -100.0f, -600.0f, 0.0f, -100.0f, -650.0f, 0.0f, 100.0f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(triangle[i], expected[i], 1e-3f) << i;
    // The lower part lies beneath: a ray that passes the first part's end meets it.
    const float past[3] = {-800.0f + 25.0f + 12 * 50.0f, 100.0f, -50.0f};
    // Here x = -175. The first part ends at -800 + 10 x 50 = -300, so the ray passes it and meets
    // the first triangle of the second part, which spans -200 to -150 at y = -200.
    ASSERT_TRUE(manager.CastRayClosest(past, down, &distance, triangle, point, &surface, 2));
    EXPECT_NEAR(point[1], -200.0f, 1e-3f);
    EXPECT_EQ(surface, 0);

    // Compiled once: later parts are refused.
    gametest::ConsoleCapture console;
    // The arrays are moved into AddPart, which takes them over. This part is well formed, so the
    // refusal can come only from the mesh being compiled.
    std::unique_ptr<PhysicsEnvironmentMesh::Vertex[]> vertices(new PhysicsEnvironmentMesh::Vertex[3]());
    std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[3]{0, 1, 2});
    EXPECT_FALSE(mesh->AddPart(3, std::move(vertices), 3, std::move(indices), nullptr));
    EXPECT_NE(console.Take().find("the mesh is compiled"), std::string::npos);
}

TEST_F(EnvironmentMeshTest, PartsBeyondThousandsKeepTheirOwnSurfaces)
{
    // 1,100 one-triangle parts in a row, each with a record of its own: a
    // ray over part 1,050 reports that part's record, not one aliased by a
    // short part number.
    constexpr int kParts = 1100;
    PhysicsManager manager(gametest::kPhysicsBounds);
    PhysicsEnvironmentMesh* mesh = manager.GetEnvironmentMesh();
    // AddPart is given a bare pointer to each record, so the records must live until the ray is
    // cast. Holding them by unique_ptr also keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<CustomMaterialUserData>> records;
    for (int i = 0; i < kParts; ++i) {
        records.push_back(std::make_unique<CustomMaterialUserData>(nullptr));
        records.back()->SetCollisionMaterialId(i % 7);
        // 1 cm wide, 1.5 cm apart.
        const float x = -9.0f + i * 0.015f;
        std::unique_ptr<PhysicsEnvironmentMesh::Vertex[]> vertices(
            new PhysicsEnvironmentMesh::Vertex[3]{{x, 0, -1, 0, 0}, {x + 0.01f, 0, -1, 0, 0}, {x, 0, 1, 0, 0}});
        std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[3]{0, 1, 2});
        ASSERT_TRUE(mesh->AddPart(3, std::move(vertices), 3, std::move(indices), records.back().get()));
    }
    mesh->Compile(-1, false);
    // Part 1,050 starts at x = -900 + 1,575 = 675 and is 1 unit wide at z = -100. The ray at 675.2
    // and z = -90 falls inside it, where it is still 0.95 wide.
    const float from[3] = {-900.0f + 1050 * 1.5f + 0.2f, 100.0f, -90.0f};
    const float down[3] = {0.0f, -200.0f, 0.0f};
    float distance = 0.0f;
    float triangle[9];
    float point[3];
    std::int32_t surface = -1;
    ASSERT_TRUE(manager.CastRayClosest(from, down, &distance, triangle, point, &surface, 2));
    // 1050 % 7 is 0. A part number that wrapped at 1,024 would read record 26 instead, whose id is
    // 26 % 7 = 5.
    EXPECT_EQ(surface, 1050 % 7);
    // The neighbouring parts start 1.5 units away, so this tolerance cannot take one of them for
    // the part meant.
    EXPECT_NEAR(triangle[0], -900.0f + 1050 * 1.5f, 1e-2f);
}

TEST_F(EnvironmentMeshTest, PartsThatDoNotFitAreRefused)
{
    PhysicsManager manager(gametest::kPhysicsBounds);
    const gametest::Bytes good = gametest::BuildLevelMesh({Triangles(2, 0.0f)});
    struct Case
    {
        const char* name;
        gametest::Bytes bytes;
        const char* line;
        // The parts the mesh still holds after the failed load. A part refused for its content
        // does not stop the ones after it, so a load can return false and yet leave parts behind.
        std::int32_t partsKept;
    };
    gametest::MeshPartSpec past = Triangles(2, 0.0f);
    // Two triangles have six vertices, 0 to 5, so 6 is the first index out of range.
    past.indices[4] = 6;
    gametest::MeshPartSpec uneven = Triangles(2, 0.0f);
    uneven.indices.pop_back();
    gametest::MeshPartSpec nowhere = Triangles(1, 0.0f);
    nowhere.vertices[1].y = std::nanf("");
    // The file really holds 65,537 vertices of 16 bytes and the 4 bytes of an index count, so it
    // is the vertex count that is refused and not a short file. 16-bit indices reach only 65,536
    // vertices.
    gametest::Bytes tooMany = gametest::RecordBytes().Word(1).Word(65537).Get();
    tooMany.resize(tooMany.size() + 65537 * 16 + 4);
    gametest::Bytes longer = good;
    // The offset skips the part count, the vertex count and six vertices, 4 + 4 + 96 = 104, and
    // lands on the low byte of the index count.
    longer[4 + 4 + 6 * 16] = 7; // index count 7 (not a multiple of 3, and past the end)
    gametest::Bytes parts = good;
    // The file now claims three parts but holds one. The first is kept, and the load fails where
    // the second one's vertex count should be.
    parts[0] = 3;
    const std::vector<Case> cases = {
        {"index past the vertices", gametest::BuildLevelMesh({Triangles(1, 0.0f), past}), "part 2 refused: index past the vertices", 1},
        {"uneven", gametest::BuildLevelMesh({uneven, Triangles(1, 0.0f)}), "part 1 refused: bad index count", 1},
        {"no position", gametest::BuildLevelMesh({nowhere}), "part 1 refused: vertex without a position", 0},
        {"too many vertices", tooMany, "part 1 has a bad vertex count", 0},
        {"count past the end", longer, "part 1 has a bad index count", 0},
        {"parts past the end", parts, "part 2 has a bad vertex count", 1},
        {"cut", gametest::Bytes(good.begin(), good.end() - 1), "part 1 has a bad index count", 0},
    };
    for (const Case& c : cases) {
        // A new mesh for each case, so that the part count belongs to this case alone.
        PhysicsEnvironmentMesh mesh(&manager);
        gametest::ConsoleCapture console;
        EXPECT_FALSE(mesh.LoadMeshes(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()), "test")) << c.name;
        EXPECT_NE(console.Take().find(c.line), std::string::npos) << c.name;
        EXPECT_EQ(mesh.GetPartCount(), c.partsKept) << c.name;
    }
}

// A level material whose renderer has the given texture parameters, with
// textures bound by parameter name.
class LevelMaterial
{
public:
    explicit LevelMaterial(const std::vector<std::string>& names)
    {
        using namespace zanith::video;
        // Paired with the call at the end of the destructor: the strings and the material objects
        // are made and released between the two.
        zanith::core::SSharedString::poolHook(true);
        std::vector<SShaderParameterDef> params;
        // A parameter that is not a texture always comes first, so the search for a texture has to
        // look at the type and cannot just take parameter 0. With no names given it is the only
        // parameter.
        params.push_back(materialtest::param("tint", ESPT_CONSTANT, ESPVT_FLOAT4));
        for (const std::string& name : names)
            params.push_back(materialtest::param(name.c_str(), ESPT_TEXTURE, ESPVT_SAMPLER2D));
        driver = new materialtest::MaterialDriver();
        shader = new materialtest::FakeShader(1, driver.get(), {}, 0);
        renderer = materialtest::buildRenderer(driver.get(), "level", std::move(params), {{"t", {{shader, {}, false}}}});
        material = CMaterial::allocate(renderer, "m", 0);
    }
    ~LevelMaterial()
    {
        // Members would otherwise be released after this body, and so after the pool hook is
        // switched off. They are let go by hand instead, users before what they use: the material,
        // its renderer, the shader and last the driver.
        material.reset();
        renderer.reset();
        shader.reset();
        driver.reset();
        zanith::core::SSharedString::poolHook(false);
    }
    // A copy would run the destructor's poolHook(false) twice for a single poolHook(true).
    LevelMaterial(const LevelMaterial&) = delete;
    LevelMaterial& operator=(const LevelMaterial&) = delete;

    // The assertion inside returns only from Bind, not from the test that called it, though the
    // test is still marked as failed.
    void Bind(const char* parameter, const char* textureName)
    {
        boost::intrusive_ptr<zanith::video::ITexture> texture(new materialtest::CountedTexture(textureName));
        ASSERT_TRUE(material->setParameter(renderer->getParameterID(parameter), 0u, texture));
    }
    // The record belongs to the material, so the reference is good only as long as this object
    // lives.
    CustomMaterialUserData& Record() { return *CustomMaterialUserData::Of(*material); }

    boost::intrusive_ptr<materialtest::MaterialDriver> driver;
    boost::intrusive_ptr<zanith::video::IShader> shader;
    boost::intrusive_ptr<zanith::video::CMaterialRenderer> renderer;
    boost::intrusive_ptr<zanith::video::CMaterial> material;
};

TEST_F(EnvironmentMeshTest, MaterialsGetTheirSurfaceFromTheDiffuseTexture)
{
    // The map is found by the texture's name: "textures/Crate_woo.tga" loses its folder and
    // extension, letter case is ignored, and "_col" is added, which gives "crate_woo_col".
    resources.Set(5, gametest::BuildCollisionMaterialTexture(2, 1, {3, 4}));
    resources.SetName(5, "crate_woo_col");
    resources.Mount();
    // Its map wins over its tag.
    const std::string mapTexture = "textures/Crate_woo.tga";

    struct Case
    {
        std::vector<std::string> parameters;
        const char* bound;
        const char* texture;
        std::int32_t type;
        bool mapped;
    };
    // The cases fix the order of choice: "diffuse-sampler" comes before "Diffuse", and without
    // either the first texture parameter is used, as "other" is before "lightmap". The type then
    // comes from the three letters after the '_' of the texture's name, whatever the slashes and
    // letter case of the path. A material with a map gets -1 as its id, because the type is then
    // read from the map at the hit.
    const std::vector<Case> cases = {
        {{"diffuse-sampler"}, "diffuse-sampler", "textures/wall_met.tga", 3, false},
        {{"Diffuse"}, "Diffuse", "data\\Floor_CON.TGA", 1, false},
        {{"other", "lightmap"}, "other", "rock_woo.png", 2, false},
        {{"Diffuse", "diffuse-sampler"}, "diffuse-sampler", "a/b/glass_gla.tga", 4, false},
        // "Diffuse" is chosen over an earlier texture parameter: unbound gives 0.
        {{"detail", "Diffuse"}, "detail", "wall_wat.tga", 0, false},
        {{"Diffuse"}, nullptr, nullptr, 0, false},
        {{}, nullptr, nullptr, 0, false},
        // Two or four letters after the '_' are no tag.
        {{"Diffuse"}, "Diffuse", "wall_me.tga", 0, false},
        {{"Diffuse"}, "Diffuse", "wall_meta.tga", 0, false},
        {{"Diffuse"}, "Diffuse", "wall.tga", 0, false},
        {{"Diffuse"}, "Diffuse", "plain", 0, false},
        {{"Diffuse"}, "Diffuse", mapTexture.c_str(), -1, true},
    };
    for (const Case& c : cases) {
        LevelMaterial level(c.parameters);
        ASSERT_TRUE(level.material);
        if (c.bound)
            level.Bind(c.bound, c.texture);
        PhysicsEnvironmentMesh::ResolveSurface(level.material.get());
        EXPECT_EQ(level.Record().GetCollisionMaterialId(), c.type) << (c.texture ? c.texture : "none");
        EXPECT_EQ(level.Record().GetCollisionMaterialTexture() != nullptr, c.mapped) << (c.texture ? c.texture : "none");
    }

    // Maps are shared by resource; a decided record is left alone.
    LevelMaterial first({"Diffuse"});
    LevelMaterial second({"Diffuse"});
    first.Bind("Diffuse", mapTexture.c_str());
    second.Bind("Diffuse", mapTexture.c_str());
    PhysicsEnvironmentMesh::ResolveSurface(first.material.get());
    PhysicsEnvironmentMesh::ResolveSurface(second.material.get());
    ASSERT_NE(first.Record().GetCollisionMaterialTexture(), nullptr);
    EXPECT_EQ(first.Record().GetCollisionMaterialTexture(), second.Record().GetCollisionMaterialTexture());
    // Column 1 of the only row {3, 4}.
    EXPECT_EQ(first.Record().GetCollisionMaterialTexture()->GetValue(1, 0), 4);
    LevelMaterial decided({"Diffuse"});
    decided.Bind("Diffuse", "wall_met.tga");
    // The texture's tag would give 3, so the 5 shows that a second look does not overwrite an id
    // already set.
    decided.Record().SetCollisionMaterialId(5);
    PhysicsEnvironmentMesh::ResolveSurface(decided.material.get());
    EXPECT_EQ(decided.Record().GetCollisionMaterialId(), 5);

    // With the surface switch off every material is type 0.
    Application::s_instance->SetSurfaceSwitch(false);
    LevelMaterial off({"Diffuse"});
    off.Bind("Diffuse", "wall_met.tga");
    PhysicsEnvironmentMesh::ResolveSurface(off.material.get());
    // The switch belongs to the one application object, so it is put back before anything is
    // checked and later tests find it on.
    Application::s_instance->SetSurfaceSwitch(true);
    EXPECT_EQ(off.Record().GetCollisionMaterialId(), 0);
}

// A batch mesh buffer: positions (game units) and texture coordinates as
// floats, interleaved, and 16-bit indices, in buffers of the material's driver.
boost::intrusive_ptr<zanith::scene::CMeshBuffer> BatchBuffer(zanith::video::IVideoDriver* driver,
                                                             const std::vector<float>& vertices,
                                                             const std::vector<std::uint16_t>& indices)
{
    using namespace zanith::video;
    IBuffer::SCreationParameters p;
    p.Usage = EBU_NONE;
    boost::intrusive_ptr<IBuffer> vertexBuffer = driver->createBuffer(p);
    // The buffer is given a heap copy of the bytes, so the caller's vector need not outlive it.
    auto* vertexBytes = new std::uint8_t[vertices.size() * 4];
    std::memcpy(vertexBytes, vertices.data(), vertices.size() * 4);
    vertexBuffer->reset(static_cast<std::uint32_t>(vertices.size() * 4), vertexBytes, true);
    p.Type = EBT_INDEX;
    boost::intrusive_ptr<IBuffer> indexBuffer = driver->createBuffer(p);
    auto* indexBytes = new std::uint8_t[indices.size() * 2];
    std::memcpy(indexBytes, indices.data(), indices.size() * 2);
    indexBuffer->reset(static_cast<std::uint32_t>(indices.size() * 2), indexBytes, true);

    boost::intrusive_ptr<zanith::scene::CMeshBuffer> buffer(new zanith::scene::CMeshBuffer);
    buffer->VertexStreams = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_TEXCOORD0));
    SVertexStreamDesc d[2];
    d[0].buffer = vertexBuffer;
    d[0].valueType = EVAVT_FLOAT;
    d[0].componentCount = 3;
    d[0].stride = 20;
    // Both attributes share the buffer and the 20-byte stride of five floats. Only the start
    // differs: the texture coordinates follow the three position floats, at byte 12.
    d[1] = d[0];
    d[1].offset = 12;
    d[1].componentCount = 2;
    buffer->VertexStreams->setStreams(d, buffer->VertexStreams->attributeMask, false);
    buffer->VertexStreams->vertexCount = static_cast<std::uint32_t>(vertices.size() / 5);
    buffer->PrimitiveStream.IndexBuffer = indexBuffer;
    buffer->PrimitiveStream.IndexCount = static_cast<std::uint32_t>(indices.size());
    buffer->PrimitiveStream.IndexType = EIT_16BIT;
    buffer->PrimitiveStream.PrimitiveType = EPT_TRIANGLES;
    // The stream covers the whole buffer; the segments later pick their own ranges out of it.
    buffer->PrimitiveStream.VertexEnd = buffer->VertexStreams->vertexCount;
    return buffer;
}

// A quad at height y over [x0, x1] x [-500, 500] game units, u from 0 to 1
// along x and v = 0.75 everywhere.
void Quad(std::vector<float>& vertices, float x0, float x1, float y)
{
    // The corners run around the quad, so the indices 0, 1, 2 and 0, 2, 3 cover it. Corners 1 and
    // 2 are the ones at x1 and get u = 1.
    const float corners[4][2] = {{x0, -500.0f}, {x1, -500.0f}, {x1, 500.0f}, {x0, 500.0f}};
    for (int i = 0; i < 4; ++i)
        vertices.insert(vertices.end(), {corners[i][0], y, corners[i][1], i == 1 || i == 2 ? 1.0f : 0.0f, 0.75f});
}

TEST_F(EnvironmentMeshTest, RoomSegmentsBecomePartsWithTheirMaterialsSurfaces)
{
    // Four columns and two rows of ids: the mapped quad's v = 0.75 reads row 1.
    resources.Set(5, gametest::BuildCollisionMaterialTexture(4, 2, {10, 11, 12, 13, 20, 21, 22, 23}));
    resources.SetName(5, "crate_woo_col");
    resources.Mount();
    PhysicsManager manager(gametest::kPhysicsBounds);
    LevelMaterial mapped({"Diffuse"});
    LevelMaterial metal({"Diffuse"});
    mapped.Bind("Diffuse", "crate_woo.tga");
    metal.Bind("Diffuse", "wall_met.tga");

    // Buffer 0: a spare quad, then the mapped one at x in [-600, -200];
    // buffer 1: two quads with the metal material.
    std::vector<float> first;
    Quad(first, 700.0f, 900.0f, 50.0f);
    Quad(first, -600.0f, -200.0f, 0.0f);
    std::vector<float> second;
    Quad(second, 0.0f, 200.0f, 0.0f);
    Quad(second, 300.0f, 500.0f, 0.0f);
    // Two quads and one spare triangle. Indices count from the start of the buffer and not of the
    // segment, so the second quad is 4 to 7 and has to be shifted by the segment's first vertex
    // when it becomes a part. The spare triangle's 9 lies past the eight vertices.
    const std::vector<std::uint16_t> quads = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 4, 5, 9};
    // Segments by id: {buffer, first vertex, end vertex, first index, index count}.
    struct Range
    {
        std::uint32_t id, buffer, firstVertex, endVertex, firstIndex, indexCount;
    };
    // The end vertex is not part of the range: segment 0 owns vertices 4 to 7 and reads indices 6
    // to 11. Segment 3 reads 4, 5, 9 and fails on the 9, and segment 4 has five indices, which
    // make no whole triangles.
    const Range ranges[] = {
        {0, 0, 4, 8, 6, 6}, {5, 0, 0, 4, 0, 6},
        {1, 1, 0, 4, 0, 6}, {2, 1, 4, 8, 6, 6},
        // Refused: an index past the range, an uneven count.
        {3, 1, 4, 8, 12, 3}, {4, 1, 4, 8, 6, 5},
    };
    std::vector<zanith::scene::SBatchMeshBatch> batches(2);
    batches[0].Material = mapped.material;
    batches[0].MeshBuffer = BatchBuffer(mapped.driver.get(), first, quads);
    batches[1].Material = metal.material;
    batches[1].MeshBuffer = BatchBuffer(metal.driver.get(), second, quads);
    for (const Range& r : ranges) {
        zanith::scene::SBatchMeshSegmentDescriptor d;
        d.SegmentIndex = r.id;
        d.Flags = 1;
        batches[r.buffer].Segments.push_back(d);
    }
    // Id 6 names no segment.
    boost::intrusive_ptr<PhysicsEnvironmentMesh::BatchMesh> batch(new PhysicsEnvironmentMesh::BatchMesh());
    // Seven segments, ids 0 to 6, are made although only six are described. The descriptors carry
    // just an id and flags, so the vertex and index ranges are written into the segments
    // afterwards.
    batch->build(batches, 7, nullptr, zanith::scene::SBatchBufferLayout());
    for (const Range& r : ranges) {
        auto* segment = batch->getSegment(r.id);
        ASSERT_NE(segment, nullptr);
        segment->FirstVertex = r.firstVertex;
        segment->EndVertex = r.endVertex;
        segment->FirstIndex = r.firstIndex;
        segment->EndIndex = r.firstIndex + r.indexCount;
    }

    BatchSegmentGroup room;
    room.AddSegment(0);
    BatchSegmentGroup child;
    // The good segments 1 and 2 and the three refused ones sit in a child group, so the tree has
    // to be walked below its root.
    for (std::uint32_t id : {1u, 2u, 3u, 4u, 6u})
        child.AddSegment(id);
    room.AddChild(&child);

    PhysicsEnvironmentMesh* mesh = manager.GetEnvironmentMesh();
    gametest::ConsoleCapture console;
    // With -1 each part takes the surface of its own material. The test never calls
    // ResolveSurface, so the records checked below are filled in by this call.
    mesh->AddSegmentTree(batch.get(), &room, -1);
    const std::string out = console.Take();
    EXPECT_NE(out.find("refused: index outside the vertex range"), std::string::npos) << out;
    EXPECT_NE(out.find("refused: bad index range"), std::string::npos) << out;
    EXPECT_NE(out.find("refused: no vertex streams"), std::string::npos) << out;
    // Segments 0, 1 and 2 are left, in that order. The part numbers used below depend on this
    // count, so a wrong one ends the test here.
    ASSERT_EQ(mesh->GetPartCount(), 3);
    EXPECT_EQ(mapped.Record().GetCollisionMaterialId(), -1);
    ASSERT_NE(mapped.Record().GetCollisionMaterialTexture(), nullptr);
    EXPECT_EQ(metal.Record().GetCollisionMaterialId(), 3);
    // The part points to the material's own record, not to a copy of it.
    EXPECT_EQ(mesh->GetPartSurface(0), &mapped.Record());
    EXPECT_EQ(mesh->GetPartSurface(2), &metal.Record());

    // A fixed value stands for every part of the tree.
    BatchSegmentGroup fixed;
    fixed.AddSegment(5);
    // Segment 5 is the spare quad and uses the mapped material too. The fixed 5 must apply to this
    // part only: the rays below still read the map on the other quad of that material.
    mesh->AddSegmentTree(batch.get(), &fixed, 5);
    ASSERT_EQ(mesh->GetPartCount(), 4);
    EXPECT_EQ(mesh->GetPartSurface(3)->GetCollisionMaterialId(), 5);
    mesh->Compile(-1, false);

    auto surfaceAt = [&manager](float x, float* height) {
        const float from[3] = {x, 300.0f, 100.0f};
        const float down[3] = {0.0f, -600.0f, 0.0f};
        float distance;
        float triangle[9];
        float point[3] = {0.0f, 0.0f, 0.0f};
        // No surface has the value -9, so a ray that misses is told apart from the -1 of a mapped
        // material. The height alone would not show it, as it starts at 0, where most of the quads
        // lie.
        std::int32_t surface = -9;
        manager.CastRayClosest(from, down, &distance, triangle, point, &surface, 2);
        *height = point[1];
        return surface;
    };
    float height = 0.0f;
    // u = 0.125 and 0.875 along the mapped quad: columns 0 and 3 of row 1.
    EXPECT_EQ(surfaceAt(-550.0f, &height), 20);
    EXPECT_NEAR(height, 0.0f, 1e-3f);
    // At x = -250, u = 350 / 400 = 0.875, and 0.875 x 4 = 3.5 gives column 3; v = 0.75 x 2 = 1.5
    // gives row 1, so the id is 23. At x = -550, u = 0.125 gives column 0 and 20.
    EXPECT_EQ(surfaceAt(-250.0f, &height), 23);
    EXPECT_EQ(surfaceAt(100.0f, &height), 3);
    // This ray hits the second metal quad, segment 2, whose indices start at 4 in the buffer: it
    // lands at the right place only if they were shifted to the part's own vertices.
    EXPECT_EQ(surfaceAt(400.0f, &height), 3);
    EXPECT_EQ(surfaceAt(800.0f, &height), 5);
    EXPECT_NEAR(height, 50.0f, 1e-3f);
}

} // namespace
