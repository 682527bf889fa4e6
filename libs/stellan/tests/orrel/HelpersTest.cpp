#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrel/BaseServiceManager.h"
#include "orrel/ThreadManager.h"

namespace {

using orrel::BaseServiceManager;

TEST(ThreadManagerGroupTest, BlocksOf500)
{
    const struct
    {
        int code;
        int group;
    } cases[] = {{0, -1},      {500, -1},     {501, 500},    {1000, 500},   {1001, 1000},
                 {2501, 2500}, {4507, 4500},  {6000, 5500},  {6001, 6000},  {9999, 6000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.group, orrel::ThreadManager::GetGroup(c.code)) << c.code;
}

TEST(ServiceManagerHelpersTest, AppendsParameters)
{
    std::string out;
    BaseServiceManager::AppendEncodedParameter(out, "&k=", "");
    EXPECT_EQ("", out);
    BaseServiceManager::AppendEncodedParameter(out, "&k=", "a b&c");
    EXPECT_EQ("&k=a%20b%26c", out);

    const struct
    {
        int value;
        bool allowZero;
        const char* expected;
    } cases[] = {{0, false, ""}, {0, true, "&n=0"}, {-5, false, "&n=-5"}, {42, false, "&n=42"}};
    for (const auto& c : cases) {
        std::string text;
        BaseServiceManager::AppendParameter(text, "&n=", &c.value, c.allowZero);
        EXPECT_EQ(c.expected, text) << c.value;
    }
}

TEST(ServiceManagerHelpersTest, ParsesJsonAnswers)
{
    const struct
    {
        const char* text;
        int result;
        std::size_t entries;
    } cases[] = {{"[1,2]", 0, 2}, {"{}", 0, 1}, {"null", 0, 0}, {"nope", -22, 0},
                 {"// note\n[3]", 0, 1}, {"", -22, 0}, {"[1,", -22, 0}};
    for (const auto& c : cases) {
        std::vector<orrel::BaseJSONServiceResponse> list;
        EXPECT_EQ(c.result, BaseServiceManager::ParseJsonResponse(c.text, std::strlen(c.text), list, 7)) << c.text;
        ASSERT_EQ(c.entries, list.size()) << c.text;
        for (const auto& entry : list)
            EXPECT_EQ(7, entry.GetMessageType());
    }
    std::vector<orrel::BaseJSONServiceResponse> list;
    BaseServiceManager::ParseJsonResponse("[1,2]", 5, list);
    EXPECT_EQ(2, list[1].GetMessage().asInt());
}

TEST(ServiceManagerHelpersTest, NamesCredentialTypes)
{
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{0, "facebook"}, {2, "orbnet"}, {11, "android"}, {12, "android"}, {13, "ostrel"}, {14, "dev"},
                 {15, ""},        {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.name, BaseServiceManager::GetCredentialTypeName(&c.type)) << c.type;
}

TEST(ServiceManagerHelpersTest, ReadsLeadingDigits)
{
    EXPECT_EQ(606, BaseServiceManager::ReadLeadingNumber("606", 3));
    EXPECT_EQ(60, BaseServiceManager::ReadLeadingNumber("606", 2));
    EXPECT_EQ(12, BaseServiceManager::ReadLeadingNumber("12ab", 4));
    EXPECT_EQ(0, BaseServiceManager::ReadLeadingNumber("x1", 2));
    EXPECT_EQ(0x7fffffff, BaseServiceManager::ReadLeadingNumber("99999999999999", 14));
    EXPECT_EQ("https://h:1/p", BaseServiceManager::LoggedUrl("https://h:1/p?password=s3cret"));
}

} // namespace
