// The data generator: render states survive the trip through the database's
// record, and a refused source names its file and line and leaves the data
// folder as it was.

#include "DataGenerator.h"
#include "DescriptionReader.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "renderStateBytes.h"
#include "zanith/collada/databaseEffects.h"
#include "zanith/res/File.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace zanith;
using RS = video::detail::renderpass::SRenderState;

namespace {

// Feeds small effect descriptions to the data generator and checks both outcomes. Accepted render
// states go from JSON text through DescriptionReader to bytes, into a database image built in
// memory, and back out through convertRenderStates. Refused sources go through DataGenerator on a
// real temporary folder, after one good run has left a file to compare with. Both paths take input
// from description(), whose line layout fixes the line numbers expected in errors. readText gives
// an empty string for a file it cannot open, so a caller has to rule that out itself.
std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One effect of one pass; the render states and binds as given.
std::string description(const std::string& renderStates, const std::string& binds = "{}")
{
    return "{\n"
           "  \"effects\": [{\n"
           "    \"id\": \"fx\",\n"
           "    \"parameters\": [{\"name\": \"DiffuseColor\", \"type\": \"float4\", \"value\": [1, 1, 1, 1]}],\n"
           "    \"techniques\": [{\"name\": \"main\", \"passes\": [{\n"
           "      \"vertexShader\": \"v.vsh\", \"fragmentShader\": \"f.fsh\",\n"
           "      \"renderStates\": " + renderStates + ",\n"
           "      \"binds\": " + binds + "\n"
           "    }]}]\n"
           "  }]\n"
           "}\n";
}

} // namespace

TEST(DataGenerator, RenderStatesComeBackFromTheDatabaseRecordAsDescribed)
{
    const struct
    {
        const char* text;
        // The one field checked by value in each case. The byte comparison at the end of the loop
        // covers the whole record, but alone it would also pass if the reader had dropped a
        // setting before encoding.
        std::uint32_t field;
        std::uint32_t value;
    } cases[] = {
        {"{}", RS::DepthFunc, 3},
        {"{\"BlendEnable\": true, \"BlendFactorSrc\": \"Source Alpha\", \"BlendFactorDest\": \"1 - Source Alpha\"}",
         RS::BlendFactorDest, 5},
        {"{\"CullFaceEnable\": true, \"CullFace\": \"Front and Back\", \"FrontFace\": \"Clockwise\"}", RS::CullFace, 2},
        {"{\"DepthTestEnable\": false, \"DepthMask\": false, \"DepthFunc\": \"Greater\"}", RS::DepthFunc, 4},
        {"{\"StencilTestEnable\": true, \"StencilFunc\": \"Equal\", \"StencilFuncRef\": 200, \"StencilOpZPass\": "
         "\"Invert\"}",
         RS::StencilOpZPass, 7},
        {"{\"PolygonModeFront\": \"Line\", \"PolygonOffsetFillEnable\": true, \"PolygonOffsetUnits\": 2.5, "
         "\"SampleCoverageInvert\": true, \"BlendEquation\": \"Max\", \"BlendColor\": \"80ff0040\"}",
         RS::BlendEquation, 4},
    };
    for (const auto& c : cases) {
        makedata::SDatabaseDescription out;
        makedata::DescriptionReader reader;
        // Fatal on failure, because the next line indexes straight into the first effect,
        // technique and pass.
        ASSERT_TRUE(reader.read("d.json", description(c.text), out)) << reader.error();
        const std::vector<std::uint8_t> bytes = out.effects.effects[0].techniques[0].passes[0].states;
        // The record read back in place from a loaded database, as the engine does.
        test::SceneDatabaseBuilder b;
        // The copy loop reads bytes 0 to 59 unchecked, so the encoded states must be at least as
        // long as the record.
        const test::SceneDatabaseBuilder::Record record = b.add(60);
        for (std::uint32_t k = 0; k < 60; ++k)
            b.u8(record, k, bytes[k]);
        // Declared ahead of the file, the image and its reader are destroyed after it.
        const test::Bytes image = b.build();
        test::BytesReader bytesReader(image);
        res::File file;
        file.load(bytesReader, nullptr);
        ASSERT_TRUE(file.getRoot());
        const RS back = collada::detail::convertRenderStates(file.getRoot().advance(record, 60));
        EXPECT_EQ(back.get(static_cast<RS::E_FIELD>(c.field)), c.value) << c.text;
        // Encoding what came back gives the same bytes: nothing was lost on the way.
        EXPECT_EQ(makedata::encodeRenderStates(back), bytes) << c.text;
    }
}

TEST(DataGenerator, RefusedSourcesNameTheirFileAndLineAndLeaveTheDataFolder)
{
    test::TempFolder folder;
    const std::string sources = folder.path("src");
    const std::string data = folder.path("data");
    // Only the source folder is made here, before anything is written into it. The data folder is
    // left to the generator, whose output is read from there below.
    mkdir(sources.c_str(), 0700);
    folder.write("src/v.vsh", "void main() {}\n");
    folder.write("src/f.fsh", "void main() {}\n");
    folder.write("src/fx.json", description("{\"BlendEnable\": true}", "{\"DiffuseColor\": \"DiffuseColor\"}"));
    makedata::DataGenerator generator;
    // One accepted run comes first so that the refusals have an existing database they could
    // damage.
    ASSERT_TRUE(generator.run(sources, data, {"fx.json"})) << generator.error();
    const std::string good = readText(data + "/fx.bsdb");
    // Without this check a missing database would read as empty both now and later, and the
    // comparison in the loop would hold for nothing.
    ASSERT_FALSE(good.empty());
    EXPECT_EQ(readText(data + "/v.vsh"), "void main() {}\n");

    const struct
    {
        // Held as std::string because description() returns a temporary, which a plain pointer
        // would outlive.
        std::string text;
        const char* where;
        const char* what;
    } cases[] = {
        {description("{\"BlendEnable\": true,}"), "fx.json:7: ", "not JSON"},
        {description("{\"Blending\": true}"), "fx.json:7: ", "unknown render state \"Blending\""},
        {description("{\"BlendFactorSrc\": \"Source Alfa\"}"), "fx.json:7: ", "must be one of"},
        {description("{\"DepthFunc\": \"Separate\"}"), "fx.json:7: ", "not \"Separate\""},
        {description("{\"BlendEnable\": 1}"), "fx.json:7: ", "must be true or false"},
        {description("{}", "{\"DiffuseColor\": \"Colour\"}"), "fx.json:8: ", "names no parameter"},
        {description("{}", "{\"DiffuseColor\": 3}"), "fx.json:8: ", "must name a parameter"},
        {"{\"effects\": []}", "fx.json:1: ", "non-empty list"},
        {"{\"effects\": [{\"id\": \"a\", \"techniques\": [{\"name\": \"t\", \"passes\": [{\"vertexShader\": "
         "\"../v.vsh\", \"fragmentShader\": \"f.fsh\"}]}]}]}",
         "fx.json:1: ", "leaves the data folder"},
        {"{\"effects\": [{\"id\": \"a\", \"parameters\": [{\"name\": \"p\", \"type\": \"float3\", \"value\": [1, 2]}],"
         "\n\"techniques\": []}]}",
         "fx.json:1: ", "needs a \"value\" of 3 numbers"},
        {"{\"effects\": [{\"id\": \"a\", \"techniques\": [{\"name\": \"t\", \"passes\": [{\"vertexShader\": "
         "\"v.vsh\",\n\"fragmentShader\": \"missing.fsh\"}]}]}]}",
         "fx.json:2: ", "shader missing.fsh cannot be read"},
        {std::string(100000, '['), "fx.json:1: ", "not JSON"},
    };
    // The last case nests 100000 open brackets: the reader has to turn it down with an ordinary
    // error instead of recursing until the stack runs out.
    for (const auto& c : cases) {
        folder.write("src/fx.json", c.text);
        // The same generator serves each case, so error() must describe the latest run and not an
        // earlier one.
        EXPECT_FALSE(generator.run(sources, data, {"fx.json"})) << c.what;
        EXPECT_NE(generator.error().find(c.where), std::string::npos) << generator.error();
        EXPECT_NE(generator.error().find(c.what), std::string::npos) << generator.error();
        EXPECT_EQ(readText(data + "/fx.bsdb"), good) << c.what;
    }
}
