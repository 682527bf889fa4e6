// Runs arbitrary bytes through the uniform property macro preprocessor as a
// GLSL source, then parses every uniform name it defines as the linker would
// report it back, with and without a texcoord attribute to resolve. The same
// bytes then go through the GLSL shader manager as a source file (with a GL
// that only records what it is given): the segments it hands the compiler after
// its fixed texts must make the source with every macro replaced.

#include "FakeGLSL.h"

#include "zanith/core/SSharedString.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/shader/CGLSLShaderManager.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"
#include "zanith/video/shader/preprocessUniformProperties.h"
#include "zanith/video/shader/uniformProperties.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    if (size > (1u << 16))
        return 0;
    static const bool pool = (core::SSharedString::poolHook(true), true);
    (void)pool;
    const std::string source(reinterpret_cast<const char*>(data), size);
    video::detail::SourceReplacementList list;
    video::detail::preprocessUniformProperties(source.c_str(), list);

    video::SShaderVertexAttributeDef attributes[] = {{"Position", 0, 6, 3}, {"TexCoord0", 1, 6, 2}};
    std::vector<video::SShaderParameterDef> defs;
    for (const video::detail::SSourceReplacement& r : list) {
        // "#define name name_zanithprops..." : the uniform name is the last word.
        const char* uniform = std::strrchr(r.text, ' ');
        std::string name(uniform ? uniform + 1 : r.text);
        char* properties = video::detail::splitUniformProperties(&name[0]);
        defs.emplace_back(name.c_str(), 0xFF, size % 2 ? video::ESPVT_SAMPLER2D : video::ESPVT_FLOAT2, 1);
        video::detail::parseUniformProperties(defs.back(), properties, attributes, 2);
    }
    const std::uint32_t count = static_cast<std::uint32_t>(defs.size());
    video::detail::assignTextureUnits(defs.data(), count);
    video::detail::groupAutomaticParameters(defs.data(), count);
    video::detail::linkTexCoordTransforms(defs.data(), count, attributes, 2);

    // The text before the first NUL is all a compiler sees.
    const std::string text(source.c_str());
    video::detail::SourceReplacementList cuts;
    const bool preprocessed = video::detail::preprocessUniformProperties(text.c_str(), cuts);
    std::string expected;
    const char* rest = text.c_str();
    for (const video::detail::SSourceReplacement& cut : cuts) {
        expected.append(rest, cut.start);
        expected += cut.text;
        rest = cut.end;
    }
    expected += rest;
    cuts.clear();

    test::FakeGLSL gl;
    video::CGLSLShaderManager manager;
    boost::intrusive_ptr<io::IReadFile> file =
        new io::CMemoryReadFile(data, static_cast<std::int32_t>(size), "fuzz.glsl", false);
    const bool made = manager.createShaderCode("fuzz.glsl", 19, "#define F\n", file.get()) != nullptr;
    const bool broken = expected.find("BROKEN") != std::string::npos;
    if (made != (preprocessed && !broken))
        std::abort();
    if (made) {
        std::string given;
        for (std::size_t i = 7; i < gl.lastSources.size(); ++i)
            given += gl.lastSources[i];
        if (given != expected || gl.lastSources[5] != "#define F\n")
            std::abort();
    }
    return 0;
}
