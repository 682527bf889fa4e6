/*
 * Checks compiling, linking, reflection and reloading of GLSL shaders on a real GL context, with
 * single GL functions replaced where a driver's answer has to be played. The fixture makes the
 * context before each test, and its helpers build codes and programs whose constructors compile
 * and link at once. Tests then read back the sorted attributes, the parameters with their links,
 * the log lines and the attribute form used to reload a shader. Replaced functions sit in a table
 * shared through glsl(), so that table is reset after each test.
 */
#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"

#include "EGLTestContext.h"
#include "RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zanith;
using namespace zanith::video;

namespace {

// A headless OpenGL ES 2.0 context on Mesa's software rasteriser, current for
// the test; the test is skipped where none can be made.
class GLSLShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        const char* why = nullptr;
        // A fatal failure in SetUp keeps the test body from running, so no test calls GL without a
        // context; why carries the reason into the message.
        ASSERT_TRUE(egl.make(why)) << why;
    }
    void TearDown() override
    {
        // Puts the default functions back. Without this, a fake set by one test would answer the
        // GL calls of the next.
        glsl() = SGLSLFunctions();
        core::SSharedString::poolHook(false);
    }

    boost::intrusive_ptr<CGLSLShaderCode> code(const char* name, std::uint32_t type, const char* source,
                                               bool hasDiscard = false)
    {
        // The source list ends with a null pointer instead of carrying a count, so the final entry
        // must stay.
        const char* const sources[] = {source, nullptr};
        return new CGLSLShaderCode(name, sources, type, nullptr, hasDiscard);
    }

    boost::intrusive_ptr<CGLSLShader> shader(const char* vertex, const char* fragment)
    {
        // Only the fragment code is marked as discarding; hasDiscard() of the program is therefore
        // expected to be true whatever the sources contain.
        return new CGLSLShader(1, "test", code("v", 6, vertex), code("f", 19, fragment, true), nullptr);
    }

    platform::test::EGLTestContext egl;
};

const char* const PlainVertex = "attribute vec4 Position;\nvoid main() { gl_Position = Position; }\n";
const char* const PlainFragment = "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n";

// Normal is declared before Position so that the order expected later cannot simply be the order
// of declaration. The first and the last element of lights are both used, since GL may report an
// array only up to the highest element in use. Every uniform takes part in the result, so none is
// dropped as inactive.
const char* const ModelVertex =
    "attribute vec3 Normal;\nattribute vec4 Position;\nattribute vec2 TexCoord0;\n"
    "uniform mat4 WorldViewProjection;\nuniform vec4 lights[4];\nuniform vec2 TexCoord0_scale;\n"
    "uniform vec2 TexCoord0_offset;\nvarying vec2 uv;\nvarying vec3 n;\n"
    "void main() { uv = TexCoord0 * TexCoord0_scale + TexCoord0_offset; n = Normal + lights[0].xyz + lights[3].xyz;\n"
    "  gl_Position = WorldViewProjection * Position; }\n";
// The sampler's name carries its properties after the marker: tcTexCoord0 names the coordinate it
// is sampled with and id2 its number.
const char* const ModelFragment =
    "precision mediump float;\nvarying vec2 uv;\nvarying vec3 n;\n"
    "uniform sampler2D diffuseMap_zanithprops_tcTexCoord0_id2;\nuniform float one[1];\n"
    "void main() { gl_FragColor = texture2D(diffuseMap_zanithprops_tcTexCoord0_id2, uv) + vec4(n, one[0]); }\n";

// Returns a pointer into the shader's own array, not a copy, so it can be compared with the
// address of an entry and is valid only while the shader and its layout live. Entries without a
// name are passed over before any text is compared; null means that no parameter matches.
const SShaderParameterDef* findParameter(const IShader& s, const char* name)
{
    for (std::uint16_t i = 0; i < s.getParameterCount(0); ++i)
        if (s.getParameters(0)[i].Name && std::strcmp(s.getParameters(0)[i].getName(), name) == 0)
            return &s.getParameters(0)[i];
    return nullptr;
}

} // namespace

TEST_F(GLSLShaderTest, CompilesOnceAndReportsFailures)
{
    test::RecordingLogger logger;
    boost::intrusive_ptr<CGLSLShaderCode> good = code("good", 6, PlainVertex);
    EXPECT_TRUE(good->isCompiled());
    // The constructor has compiled it already. False here means that there was nothing to do,
    // which is why the log stays empty.
    EXPECT_FALSE(good->compile());
    EXPECT_TRUE(logger.lines.empty());

    boost::intrusive_ptr<CGLSLShaderCode> bad = code("bad", 19, "void main() { nonsense; }\n");
    EXPECT_FALSE(bad->isCompiled());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].second, 3);
    // rfind() from position 0 can only match at the start. The driver's own text follows the fixed
    // part and differs between drivers, so it is not compared.
    EXPECT_EQ(logger.lines[0].first.rfind("compiling GLSL fragment shader \"bad\": failed:\n", 0), 0u);

    // The code's attribute form: its type and its source.
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    good->serializeAttributes(attributes.get());
    EXPECT_STREQ(attributes->getEnum("Type"), "GLSL ES Vertex");
    EXPECT_EQ(attributes->getString("Code"), PlainVertex);
    EXPECT_EQ(attributes->getString("Options"), "");

    boost::intrusive_ptr<CGLSLShaderCode> copy(new CGLSLShaderCode(nullptr));
    copy->deserializeAttributes(attributes.get());
    // Reading the attributes only stores type and source; compiling is a separate step, and this
    // time compile() has work to do and returns true.
    EXPECT_FALSE(copy->isCompiled());
    EXPECT_TRUE(copy->compile());
}

TEST_F(GLSLShaderTest, CompileWarningsGoToTheLogOnlyWhenMarked)
{
    // Mesa writes "warning:"; a driver that writes "WARNING" is played by a fake.
    test::RecordingLogger logger;
    // The functions capture nothing, so they can stand in the table as plain function pointers.
    // The returned length is 20, without the final null.
    glsl().getShaderInfoLog = [](GLuint, GLsizei size, GLsizei* length, GLchar* log) {
        const char text[] = "WARNING: 0:1: unused";
        std::strncpy(log, text, static_cast<std::size_t>(size));
        *length = static_cast<GLsizei>(std::strlen(text));
    };
    // Only the log length is made up: 21, the 20 characters and the final null, as GL counts it.
    // Other questions, such as the compile status, go to the real glGetShaderiv, called directly
    // because the table entry would call this function again.
    glsl().getShaderiv = [](GLuint shader, GLenum name, GLint* value) {
        if (name == GL_INFO_LOG_LENGTH)
            *value = 21;
        else
            glGetShaderiv(shader, name, value);
    };
    std::string errors;
    const char* const sources[] = {PlainFragment, nullptr};
    boost::intrusive_ptr<CGLSLShaderCode> warned(new CGLSLShaderCode("w", sources, 19, nullptr, false));
    EXPECT_TRUE(warned->isCompiled());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0],
              std::make_pair(std::string("compiling GLSL fargment shader \"w\": warnings:\nWARNING: 0:1: unused"), 2));

    // The log length is still answered with 21, while this text has 10 characters, the length
    // reported here. The text has no warning marker, so nothing may be logged although the log is
    // not empty.
    glsl().getShaderInfoLog = [](GLuint, GLsizei size, GLsizei* length, GLchar* log) {
        std::strncpy(log, "note: fine", static_cast<std::size_t>(size));
        *length = 10;
    };
    // Removes the first shader's warning, so that the check below sees the second one alone.
    logger.lines.clear();
    boost::intrusive_ptr<CGLSLShaderCode> quiet(new CGLSLShaderCode("q", sources, 19, nullptr, false));
    EXPECT_TRUE(quiet->isCompiled());
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(GLSLShaderTest, LinkReadsAttributesAndUniforms)
{
    test::RecordingLogger logger;
    boost::intrusive_ptr<CGLSLShader> s = shader(ModelVertex, ModelFragment);
    // When the link fails, the first recorded log line is added to the test's message.
    ASSERT_TRUE(s->isReady()) << (logger.lines.empty() ? "" : logger.lines[0].first);
    EXPECT_TRUE(s->hasDiscard());

    ASSERT_EQ(s->getVertexAttributeCount(), 3);
    // Attributes are sorted by their type number, not by declaration: Position 0, TexCoord0 1,
    // Normal 16.
    EXPECT_STREQ(s->getVertexAttributes()[0].Name.c_str(), "Position");
    EXPECT_STREQ(s->getVertexAttributes()[1].Name.c_str(), "TexCoord0");
    EXPECT_STREQ(s->getVertexAttributes()[2].Name.c_str(), "Normal");
    EXPECT_EQ(s->getVertexAttributes()[2].Type, 16);
    EXPECT_EQ(s->getVertexAttributes()[1].ValueType, 6);
    EXPECT_EQ(s->getVertexAttributes()[1].ArraySize, 2);
    // One bit for each attribute type: 1 << 0 for Position, 1 << 1 for TexCoord0 and 1 << 16 for
    // Normal add up to 0x10003.
    EXPECT_EQ(s->getVertexAttributeMask(), 0x10003u);

    // The automatic parameter first, the array under its bare name, the
    // marked sampler under the name before the marker with its properties.
    EXPECT_EQ(s->getAutomaticParameterCount(0), 1);
    EXPECT_STREQ(s->getParameters(0)[0].getName(), "WorldViewProjection");
    const SShaderParameterDef* lights = findParameter(*s, "lights");
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->ArraySize, 4);
    EXPECT_EQ(lights->ValueType, ESPVT_FLOAT4);
    const SShaderParameterDef* one = findParameter(*s, "one[0]");
    ASSERT_NE(one, nullptr); // an array of one keeps its brackets
    const SShaderParameterDef* diffuse = findParameter(*s, "diffuseMap");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->Type, ESPT_TEXTURE);
    EXPECT_EQ(diffuse->SubID, 2);
    EXPECT_EQ(diffuse->Extra, 1);
    EXPECT_NE(diffuse->Index, 0xFFFFFFFFu); // located under its full name

    // The scale sits directly before its offset and TexCoord0 links to it; the
    // table lists for TexCoord0 its scale and the texture sampled with it.
    const SShaderVertexAttributeDef& texcoord = s->getVertexAttributes()[1];
    // 0xFFFF stands for an attribute without a linked parameter and must not be used as an index.
    ASSERT_NE(texcoord.ParameterLink, 0xFFFF);
    EXPECT_STREQ(s->getParameters(0)[texcoord.ParameterLink].getName(), "TexCoord0_scale");
    EXPECT_STREQ(s->getParameters(0)[texcoord.ParameterLink + 1].getName(), "TexCoord0_offset");
    const std::uint16_t* table = s->getAttributeParameterTable();
    ASSERT_NE(table, nullptr);
    // Entry i of the table tells where the list of attribute i starts, counted from the start of
    // the table, and entry i + 1 where it ends. The list holds parameter indices. TexCoord0,
    // attribute 1, has two: first the scale, then the sampler. Equal starts, as for Position, mean
    // an empty list.
    ASSERT_EQ(table[2] - table[1], 2);
    EXPECT_EQ(table[table[1]], texcoord.ParameterLink);
    EXPECT_EQ(&s->getParameters(0)[table[table[1] + 1]], diffuse);
    EXPECT_EQ(table[1] - table[0], 0);
}

TEST_F(GLSLShaderTest, ProgramsWithoutUniformsLinkAndFailuresAreReported)
{
    test::RecordingLogger logger;
    boost::intrusive_ptr<CGLSLShader> plain = shader(PlainVertex, PlainFragment);
    EXPECT_TRUE(plain->isReady());
    EXPECT_EQ(plain->getParameterCount(0), 0);
    EXPECT_EQ(plain->getVertexAttributeMask(), 1u);

    // An attribute without a known name gets a definition of no type, last.
    boost::intrusive_ptr<CGLSLShader> custom =
        shader("attribute float custom;\nattribute vec4 Position;\nvoid main() { gl_Position = Position * custom; }\n",
               PlainFragment);
    ASSERT_TRUE(custom->isReady());
    ASSERT_EQ(custom->getVertexAttributeCount(), 2);
    EXPECT_EQ(custom->getVertexAttributes()[0].Type, 0);
    EXPECT_EQ(custom->getVertexAttributes()[1].Type, 255);
    EXPECT_FALSE(custom->getVertexAttributes()[1].Name);
    // The unnamed attribute of type 255 sets no bit, so only Position's bit 0 remains although
    // there are two definitions.
    EXPECT_EQ(custom->getVertexAttributeMask(), 1u);

    // Each stage compiles alone, but the fragment stage reads a varying that the vertex stage does
    // not declare, which only the link can notice. The varying has to be used, since an unused one
    // need not fail.
    boost::intrusive_ptr<CGLSLShader> broken =
        shader(PlainVertex, "precision mediump float;\nvarying vec2 missing;\nvoid main() { gl_FragColor = vec4(missing, 0.0, 1.0); }\n");
    EXPECT_FALSE(broken->isReady());
    EXPECT_EQ(broken->getProgram(), 0u);
    bool reported = false;
    for (const auto& line : logger.lines)
        reported |= line.second == 3 && line.first.rfind("test : GLSL shader program failed to link\n", 0) == 0;
    // The log is searched instead of read at a fixed place, because other lines may have been
    // recorded before this one.
    EXPECT_TRUE(reported);
}

TEST_F(GLSLShaderTest, RelinkKeepsTheFirstLayout)
{
    const char* vertex = "attribute vec4 Position;\nuniform vec4 a;\nuniform vec4 b;\nuniform vec4 c;\n"
                         "void main() { gl_Position = Position + a + b + c; }\n";
    boost::intrusive_ptr<CGLSLShader> s = shader(vertex, PlainFragment);
    ASSERT_TRUE(s->isReady());
    ASSERT_EQ(s->getParameterCount(0), 3);
    // GL does not promise an order for uniforms, so the names are noted by position instead of
    // assuming that a comes first.
    std::string before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = s->getParameters(0)[i].getName();

    // New sources: b is gone, c changed its type, a stays.
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr));
    s->serializeAttributes(attributes.get());
    attributes->enterGroup("VertexShader");
    attributes->setString("Code", "attribute vec4 Position;\nuniform vec4 a;\nuniform vec3 c;\n"
                                  "void main() { gl_Position = Position + a + vec4(c, 0.0); }\n");
    // Leaves the group again so that the shader reads the attributes from the top, where it wrote
    // them.
    attributes->leaveGroup();
    s->deserializeAttributes(attributes.get());
    ASSERT_TRUE(s->isReady());
    // The count stays 3 though the new program has two uniforms: places are kept, so an index
    // taken before the relink still means the same parameter. The places of b, now missing, and c,
    // now a vec3 instead of a vec4, become invalid; neither is removed or given a new type.
    ASSERT_EQ(s->getParameterCount(0), 3);
    for (int i = 0; i < 3; ++i) {
        const SShaderParameterDef& p = s->getParameters(0)[i];
        if (before[i] == "a")
            EXPECT_STREQ(p.getName(), "a");
        else
            EXPECT_FALSE(p.isValid()) << before[i];
    }

    // After unload the shader links again from its attributes.
    s->unload();
    EXPECT_EQ(s->getProgram(), 0u);
    // The same attributes serve again, as they hold both sources; reading them compiles and links
    // without a separate call.
    s->deserializeAttributes(attributes.get());
    EXPECT_NE(s->getProgram(), 0u);
    EXPECT_TRUE(s->isReady());
}

TEST_F(GLSLShaderTest, HandlerReadsTheGLSLVersion)
{
    test::RecordingLogger logger;
    CGLSLShaderHandler handler;
    // 200 is the lowest version accepted. A lower one is refused before anything is asked of GL or
    // logged.
    EXPECT_FALSE(handler.init(199));
    EXPECT_TRUE(logger.lines.empty());
    ASSERT_TRUE(handler.init(200));
    EXPECT_GE(handler.getGLSLVersion(), 100u);
    // At least two lines, as one more follows for each binary format the driver offers, and that
    // number is the driver's.
    ASSERT_GE(logger.lines.size(), 2u);
    EXPECT_EQ(logger.lines[0].first.rfind("    GLSL|ES version: ", 0), 0u);
    EXPECT_EQ(logger.lines[1].first.rfind("    GLSL|ES number of binary shader format supported: ", 0), 0u);
    EXPECT_TRUE(handler.queryMaxVertexAttributes());
    // OpenGL ES 2.0 promises at least 8 vertex attributes, so this holds on any conforming driver.
    EXPECT_GE(handler.getMaxVertexAttributes(), 8u);

    // Other drivers' answers.
    glsl().getString = [](GLenum) { return reinterpret_cast<const GLubyte*>("OpenGL ES GLSL ES 1.00 build"); };
    // The handler has to ask for the count first and then give room for that many values, as the
    // second answer writes two.
    glsl().getIntegerv = [](GLenum name, GLint* value) {
        if (name == GL_NUM_SHADER_BINARY_FORMATS)
            *value = 2;
        else if (name == GL_SHADER_BINARY_FORMATS) {
            value[0] = 0x8C0A;
            value[1] = 0x12;
        }
    };
    logger.lines.clear();
    ASSERT_TRUE(handler.init(200));
    EXPECT_EQ(handler.getGLSLVersion(), 100u);
    using Line = std::pair<std::string, std::int32_t>;
    // The version text starts after "GLSL ES " and keeps what follows the number, while the number
    // itself is read as 1.00, giving 100. Format numbers are padded to four hexadecimal digits, so
    // 0x12 is written as 0x0012.
    EXPECT_EQ(logger.lines, (std::vector<Line>{{"    GLSL|ES version: 1.00 build", 1},
                                               {"    GLSL|ES number of binary shader format supported: 2", 1},
                                               {"     - Shader binary format: 0x8c0a", 1},
                                               {"     - Shader binary format: 0x0012", 1}}));
    glsl().getString = [](GLenum) { return reinterpret_cast<const GLubyte*>("GLSL 0.99"); };
    // 300 is above the lower limit of 200, so the failure comes from the version text. A null
    // string, which GL returns on an error, has to fail in the same way and must not be read.
    EXPECT_FALSE(handler.init(300));
    glsl().getString = [](GLenum) { return static_cast<const GLubyte*>(nullptr); };
    EXPECT_FALSE(handler.init(300));
}
