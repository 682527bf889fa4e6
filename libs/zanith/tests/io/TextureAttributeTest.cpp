/*
 * Checks three attribute classes through their text and typed accessors. The texture attribute
 * turns a texture into "file;name" text and resolves such text back through its driver; an unknown
 * or refused file part logs a line and leaves no texture. The light attribute writes a marker word
 * but takes nothing back from text, and the wide string array gives empty text. The texture tests
 * share a fixture whose driver starts with one named texture.
 */
#include "RecordingLogger.h"
#include "TestTextureDriver.h"

#include "zanith/io/CLightAttribute.h"
#include "zanith/io/CStringWArrayAttribute.h"
#include "zanith/io/CTextureAttribute.h"
#include "zanith/video/material/CLight.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using namespace zanith::io;
using videotest::TestDriver;
using videotest::TestTexture;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own logger and driver.
// Members are initialised in declaration order: wall dereferences driver and must stay below it.
struct TextureAttributeTest : ::testing::Test
{
    test::RecordingLogger logger;
    boost::intrusive_ptr<TestDriver> driver = new TestDriver;
    boost::intrusive_ptr<video::ITexture> wall = videotest::addNamedTexture(*driver, "wall", "textures/wall.png");
};

TEST_F(TextureAttributeTest, TextNamesTheFileAndTheTexture)
{
    boost::intrusive_ptr<CTextureAttribute> a = new CTextureAttribute("t", wall, driver, false);
    EXPECT_EQ(a->getString(), "textures/wall.png;wall");
    EXPECT_EQ(a->getStringW(), L"textures/wall.png;wall");

    boost::intrusive_ptr<IAttribute> b = new CTextureAttribute("t", nullptr, driver, false);
    // The second attribute has to find the very same texture object through the driver, since the
    // pointers are compared.
    b->setString(a->getString().c_str());
    EXPECT_EQ(b->getTexture(), wall);
    EXPECT_TRUE(b->getBool());

    // A texture the manager has no name for.
    boost::intrusive_ptr<video::ITexture> loose = new TestTexture("loose");
    b->setTexture(loose);
    EXPECT_EQ(b->getString(), "<null>;loose");

    // Without ';' the whole text is file and name alike.
    boost::intrusive_ptr<video::ITexture> plain = videotest::addNamedTexture(*driver, "plain.png", "other.png");
    b->setStringW(L"plain.png");
    EXPECT_EQ(b->getTexture(), plain);

    b->setString("");
    EXPECT_FALSE(b->getTexture());
    EXPECT_FALSE(b->getBool());
    EXPECT_EQ(b->getString(), "");
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(TextureAttributeTest, UnknownAndOutsideFilesGiveNoTexture)
{
    boost::intrusive_ptr<IAttribute> a = new CTextureAttribute("t", wall, driver, false);
    a->setString("missing.png;missing");
    EXPECT_FALSE(a->getTexture());
    // ASSERT ends the test here if nothing was logged, because the next line indexes the list.
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first, "Could not find texture file: missing.png");

    // Content files may not reach outside the data folders, even for a registered name.
    for (const char* text : {"/etc/passwd;wall", "../x.png;wall", "a/../../x.png;wall", "a\\..\\x.png;wall", "..;wall"}) {
        // Put the texture back before each text, so that an empty result comes from this text and
        // is not left over from the previous round.
        a->setTexture(wall);
        a->setString(text);
        EXPECT_FALSE(a->getTexture()) << text;
    }
    // One line from missing.png and one from each of the five refused texts: 1 + 5 = 6.
    EXPECT_EQ(logger.lines.size(), 6u);
    // Two dots within a file name are not a step to the parent folder. The name after ';' still
    // finds the texture, although it was registered under another file.
    a->setString("a..b.png;wall");
    EXPECT_EQ(a->getTexture(), wall);
}

TEST(TextureAttribute, WithoutADriverNothingResolves)
{
    boost::intrusive_ptr<video::ITexture> texture = new TestTexture("t");
    boost::intrusive_ptr<CTextureAttribute> a = new CTextureAttribute("t", texture, nullptr, false);
    EXPECT_TRUE(a->getBool());
    EXPECT_EQ(a->getTexture(), texture);
    EXPECT_EQ(a->getString(), "");
    EXPECT_EQ(a->getStringW(), L"");
    // Filled with non-zero characters, so the terminating zero can only come from copyString.
    char buffer[4] = {'z', 'z', 'z', 'z'};
    a->copyString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");

    // Without a driver the text resolves to nothing and the held texture is dropped, which brings
    // the reference count below back to the local pointer's one.
    a->setString("t;t");
    EXPECT_FALSE(a->getTexture());
    EXPECT_FALSE(a->getBool());
    EXPECT_EQ(a->getType(), EAK_TEXTURE);
    EXPECT_STREQ(a->getTypeString(), L"texture");
    // The attribute holds its own reference.
    EXPECT_EQ(texture->getReferenceCount(), 1);
}

TEST(LightAttribute, WritesAMarkerAndReadsNothing)
{
    boost::intrusive_ptr<CLightAttribute> a = new CLightAttribute("l", nullptr, nullptr, false);
    char buffer[8];
    // With no light set, getString already gives the marker, while the wide and the copied forms
    // stay empty.
    EXPECT_EQ(a->getString(), "light");
    EXPECT_EQ(a->getStringW(), L"");
    a->copyString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(a->getBool());

    boost::intrusive_ptr<video::CLight> light = new video::CLight;
    a->setLight(light);
    EXPECT_EQ(a->getString(), "light");
    EXPECT_EQ(a->getStringW(), L"light");
    a->copyString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "light");
    // The size includes the terminating zero: 3 leaves room for "li".
    a->copyString(buffer, 3);
    EXPECT_STREQ(buffer, "li");
    EXPECT_TRUE(a->getBool());
    EXPECT_EQ(a->getLight(), light);

    a->setString("");
    a->setStringW(L"none");
    EXPECT_EQ(a->getLight(), light);
    a->setLightAgain(nullptr);
    EXPECT_FALSE(a->getLight());
    EXPECT_EQ(light->getReferenceCount(), 1);
    EXPECT_EQ(a->getType(), EAK_LIGHT);
    EXPECT_STREQ(a->getTypeString(), L"light");
}

TEST(StringWArrayAttribute, StoresAndReturnsItsList)
{
    boost::intrusive_ptr<IAttribute> a = new CStringWArrayAttribute("s", {L"one"}, false);
    EXPECT_EQ(a->getStringWArray(), std::vector<std::wstring>{L"one"});
    a->setStringWArray({L"a", L"", L"\u00e9"});
    EXPECT_EQ(a->getStringWArray(), (std::vector<std::wstring>{L"a", L"", L"\u00e9"}));
    EXPECT_EQ(a->getStringW(), L"");
    EXPECT_EQ(a->getString(), "");
    // Text is ignored, so the three strings set above remain.
    a->setString("x");
    EXPECT_EQ(a->getStringWArray().size(), 3u);
    EXPECT_EQ(a->getType(), EAK_STRINGWARRAY);
    EXPECT_STREQ(a->getTypeString(), L"stringwarray");
}

} // namespace
