/*
 * Checks the pass that finds property macros in shader source and turns each into a #define
 * carrying the properties as a name suffix. The pass reports replacements as text plus a range in
 * the source and leaves the source itself alone. A helper runs it and copies replacements and
 * logged errors into a plain result, which the tests compare with exact texts, offsets and
 * messages.
 */
#include "RecordingLogger.h"

#include "zanith/video/shader/preprocessUniformProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using video::detail::SourceReplacementList;

namespace {

// Holds copies and offsets only, because the replacement list and the logger are gone once the
// helper returns.
struct Result
{
    bool ok;
    std::vector<std::string> texts;
    std::vector<std::pair<std::size_t, std::size_t>> ranges; // offsets of start and end
    std::vector<std::string> errors;
};

Result preprocess(const std::string& source)
{
    test::RecordingLogger logger;
    SourceReplacementList list;
    Result result;
    // The ranges in the list point into this buffer, so the source must stay unchanged until they
    // are converted to offsets below.
    result.ok = video::detail::preprocessUniformProperties(source.c_str(), list);
    for (const video::detail::SSourceReplacement& r : list) {
        result.texts.emplace_back(r.text);
        result.ranges.emplace_back(r.start - source.c_str(), r.end - source.c_str());
    }
    for (const auto& line : logger.lines) {
        EXPECT_EQ(line.second, 3);
        result.errors.push_back(line.first);
    }
    return result;
}

} // namespace

TEST(UniformPropertyPreprocessor, ReplacesInvocationsInSourceOrder)
{
    // The properties are written as texcoord, semantic, id but come out as sem, tc, id: the output
    // order is fixed, and it is the one the suffix parser insists on.
    const std::string call = "ZANITH_UNIFORM_PROPERTIES(diffuseMap, (texcoord = TexCoord0, semantic = Texture, id = 2))";
    Result r = preprocess(call + call + "\nuniform sampler2D diffuseMap;");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0], "#define diffuseMap diffuseMap_zanithprops_semTexture_tcTexCoord0_id2");
    EXPECT_EQ(r.ranges[0], std::make_pair(std::size_t(0), call.size()));
    // The two calls touch, so a range has to end exactly behind the closing parenthesis for the
    // second to start at call.size().
    EXPECT_EQ(r.ranges[1], std::make_pair(call.size(), 2 * call.size()));

    // White space is accepted around each token, and text between the inner and the outer closing
    // parenthesis is skipped. The range starts at 2, behind "x ".
    r = preprocess("x ZANITH_UNIFORM_PROPERTIES (a , ( instancing = 1 , semantic = Texture , id = 13) junk)");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.texts, (std::vector<std::string>{"#define a a_zanithprops_semTexture_id13_inst1"}));
    EXPECT_EQ(r.ranges[0].first, 2u);

    // No keyword, or one that is continued, or that follows a partial copy of itself.
    for (const char* text : {"void main() {}", "ZANITH_UNIFORM_PROPERTIES_2(a, (id = 1))",
                             "ZANITH_UNIFORM_PROPERTIESX(a, (id = 1))", "ZZANITH_UNIFORM_PROPERTIES(a, (id = 1))"}) {
        r = preprocess(text);
        // Finding nothing to replace is a success with an empty list.
        EXPECT_TRUE(r.ok) << text;
        EXPECT_TRUE(r.texts.empty()) << text;
    }
}

TEST(UniformPropertyPreprocessor, ReportsMalformedInvocations)
{
    struct Case
    {
        const char* source;
        std::vector<std::string> errors;
    };
    // A lower-case letter behind the keyword does not make it a different identifier, as X or _2
    // did above, so the first case is a malformed call. Some failures log nothing and one logs two
    // messages. Integers have to start with a digit from 1 to 9, which rules out 0 and 01.
    const Case cases[] = {
        {"ZANITH_UNIFORM_PROPERTIESx(a, (id = 1))", {"missing '(' after macro identifier"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (id = 1)", {"missing closing ')'"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (id = 1 ))", {"missing argument", "invalid keyword"}},
        {"ZANITH_UNIFORM_PROPERTIES(a)", {}},
        {"ZANITH_UNIFORM_PROPERTIES)", {}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (id))", {}},
        {"ZANITH_UNIFORM_PROPERTIES(a, ())", {"invalid keyword"}},
        {"ZANITH_UNIFORM_PROPERTIES(1a, (id = 1))", {"invalid identifier"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (semantic = 2))", {"invalid identifier"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (ids = 1))", {"invalid keyword"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (idX = 1))", {"invalid keyword"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (id = 0))", {"integer parsing error"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (instancing = 01))", {"integer parsing error"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (id = 1", {"unexpected end-of-file when parsing macro arguments"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (id ", {"unexpected end-of-file when parsing macro arguments"}},
        {"ZANITH_UNIFORM_PROPERTIES(a", {"unexpected end-of-file when parsing macro arguments"}},
        {"ZANITH_UNIFORM_PROPERTIES", {"unexpected end-of-file when parsing macro arguments"}},
        {"ZANITH_UNIFORM_PROPERTIES(a; (id = 1))", {"missing '(' after macro identifier"}},
        {"ZANITH_UNIFORM_PROPERTIES(a, (id : 1))", {"missing '(' after macro identifier"}},
    };
    for (const Case& c : cases) {
        // Whole message lists are compared, so number and order count as well.
        const Result r = preprocess(c.source);
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_EQ(r.errors, c.errors) << c.source;
    }

    // Records emitted before an error stay in the list.
    const Result r = preprocess("ZANITH_UNIFORM_PROPERTIES(a, (id = 1)) ZANITH_UNIFORM_PROPERTIES(b, (id = 0))");
    // A list with entries is therefore no sign of success; only the return value is.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.texts.size(), 1u);
}
