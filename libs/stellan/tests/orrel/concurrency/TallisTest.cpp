#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orrel/Tallis.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelThreadDriver.h"

namespace tallistest {

using orrel::Tallis;
using orreltest::FakeOrrelAnswer;
using orreltest::FakeOrrelBackend;
using orreltest::OrrelThreadDriver;
using webmoortest::RecordedRequest;

// The value of the request's header line of that name, or "(none)".
std::string HeaderValue(const RecordedRequest& request, const std::string& name)
{
    for (const std::string& line : request.headerLines) {
        if (line.size() > name.size() + 1 && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
            line[name.size()] == ':')
            return line.substr(line.find_first_not_of(' ', name.size() + 1));
    }
    return "(none)";
}

class TallisTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_backend = orreltest::StartTrustedBackend(); }
    static void TearDownTestSuite() { orreltest::StopTrustedBackend(s_backend); }
    void SetUp() override
    {
        m_tallis = std::make_unique<Tallis>(s_backend->Address(), "1:2");
        m_driver = std::make_unique<OrrelThreadDriver>([this] { m_tallis->Update(); });
    }
    void TearDown() override
    {
        m_driver.reset();
        m_tallis.reset();
    }
    // The one request the call made.
    static RecordedRequest Sent(const std::function<int()>& call, int expected = 0)
    {
        const std::size_t before = s_backend->RequestCount();
        EXPECT_EQ(expected, call());
        const std::vector<RecordedRequest> sent = s_backend->RequestsTo("/", before);
        EXPECT_EQ(1u, sent.size());
        return sent.empty() ? RecordedRequest() : sent[0];
    }
    static void Answer(const std::string& path, int status, const std::string& body,
                       const std::vector<std::string>& headers = {})
    {
        FakeOrrelAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.headerLines = headers;
        s_backend->Script(path, answer);
    }

    static FakeOrrelBackend* s_backend;
    std::unique_ptr<Tallis> m_tallis;
    std::unique_ptr<OrrelThreadDriver> m_driver;
};

FakeOrrelBackend* TallisTest::s_backend = nullptr;

TEST_F(TallisTest, RequestShapes)
{
    for (const char* path : {"/data/me/k", "/data/facebook%3Abob/k", "/data/me/k/delete",
                             "/profiles/orbnet%3Aann/myprofile/stats", "/myprofile", "/profiles/me/myprofile/delete",
                             "/profiles/matchers/n%20m", "/profiles/matchers/n/matches", "/profiles/matcher/n/delete",
                             "/profiles/me/myprofile/visibility", "/profiles"})
        Answer(path, 200, "");
    const std::map<std::string, std::string> extra = {{"b", ""}, {"", "v"}, {"a", "1&2"}};
    Tallis& t = *m_tallis;
    void* data = nullptr;
    int size = -1;
    const struct
    {
        std::function<int()> call;
        const char* method;
        const char* target;
        const char* body;
    } cases[] = {
        {[&] { return t.SetData("T", "k", "d&x", "me", 2); }, "POST", "/data/me/k",
         "access_token=T&data=d%26x&visibility=public_write"},
        {[&] { return t.SetData("T", "k", "d", "me", 1); }, "POST", "/data/me/k",
         "access_token=T&data=d&visibility=public"},
        {[&] { return t.SetData("", "k", "d", "facebook:bob", 0); }, "POST", "/data/facebook%3Abob/k",
         "&data=d&visibility=private"},
        {[&] { return t.GetData("T", "k", &data, &size, "me"); }, "GET", "/data/me/k?access_token=T", ""},
        {[&] { return t.DeleteData("T", "k"); }, "POST", "/data/me/k/delete", "access_token=T"},
        {[&] { return t.SetProfile("T", "{\"a\":1}", "orbnet:ann", "stats", "merge"); }, "POST",
         "/profiles/orbnet%3Aann/myprofile/stats", "access_token=T&object=%7B%22a%22%3A1%7D&operation=merge"},
        {[&] { return t.GetProfile("T", "", &data, &size, "", "a,b"); }, "GET",
         "/myprofile?access_token=T&include_fields=a%2Cb", ""},
        {[&] { return t.DeleteProfile("T"); }, "POST", "/profiles/me/myprofile/delete", "access_token=T"},
        {[&] { return t.CreateMatcher("T", "n m", "level>3"); }, "POST", "/profiles/matchers/n%20m",
         "access_token=T&condition=level%3E3"},
        {[&] { return t.GetMatches("T", "n", &data, &size, 0, "", nullptr); }, "GET",
         "/profiles/matchers/n/matches?access_token=T", ""},
        {[&] { return t.GetMatches("T", "n", &data, &size, 25, "f", &extra); }, "GET",
         "/profiles/matchers/n/matches?access_token=T&limit=25&include_fields=f=v&a=1%262&b", ""},
        {[&] { return t.DeleteMatcher("T", "n"); }, "POST", "/profiles/matcher/n/delete", "access_token=T"},
        {[&] { return t.SetProfileVisibility("T", "\"public\""); }, "POST", "/profiles/me/myprofile/visibility",
         "access_token=T&visibility=%22public%22"},
        {[&] { return t.GetProfileVisibility("T", &data, &size); }, "GET",
         "/profiles/me/myprofile/visibility?access_token=T", ""},
        {[&] { return t.GetProfiles("T", &data, &size, "orbnet:a,orbnet:b", "f"); }, "GET",
         "/profiles?access_token=T&credentials=orbnet%3Aa%2Corbnet%3Ab&include_fields=f", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const RecordedRequest request = Sent(c.call);
        EXPECT_EQ(c.method, request.method);
        EXPECT_EQ(c.target, request.target);
        EXPECT_EQ(c.body, request.body);
        // Empty answers: the size is written, no buffer is made.
        EXPECT_EQ(nullptr, data);
    }
    EXPECT_EQ(0, size);

    // A visibility without a name sends nothing.
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(Tallis::kBadVisibility, t.SetData("T", "k", "d", "me", 3));
    EXPECT_EQ(Tallis::kBadVisibility, t.SetDataWithEtag("T", "k", "e", "d", "me", -1));
    EXPECT_EQ(before, s_backend->RequestCount());
}

TEST_F(TallisTest, EntityTags)
{
    Tallis& t = *m_tallis;
    std::string tag = "stale";
    EXPECT_EQ(Tallis::kNoEtag, t.GetEtag("k", tag));
    EXPECT_EQ("", tag);

    // No tag: no condition header; the answer's tag is remembered.
    Answer("/data/me/k", 200, "v1-data", {"ETag: \"v1\""});
    void* data = nullptr;
    int size = 0;
    RecordedRequest request = Sent([&] { return t.GetDataWithEtag("T", "k", "", &data, &size, "me"); });
    EXPECT_EQ(0, request.Count("If-None-Match"));
    ASSERT_EQ(7, size);
    EXPECT_EQ(0, std::memcmp(data, "v1-data", 7));
    std::free(data);
    data = nullptr;
    EXPECT_EQ(0, t.GetEtag("k", tag));
    EXPECT_EQ("\"v1\"", tag);

    // Unchanged: 304 is returned as it is, nothing is handed back, its tag is remembered.
    Answer("/data/me/k", 304, "", {"ETag: \"v2\""});
    request = Sent([&] { return t.GetDataWithEtag("T", "k", "\"v1\"", &data, &size, "me"); }, 304);
    EXPECT_EQ("\"v1\"", HeaderValue(request, "If-None-Match"));
    EXPECT_EQ(0, size);
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, t.GetEtag("k", tag));
    EXPECT_EQ("\"v2\"", tag);

    // An answer without the header leaves an empty tag, which is still a tag.
    Answer("/data/me/k", 200, "x");
    Sent([&] { return t.GetDataWithEtag("T", "k", "", &data, &size, "me"); });
    std::free(data);
    data = nullptr;
    tag = "stale";
    EXPECT_EQ(0, t.GetEtag("k", tag));
    EXPECT_EQ("", tag);

    // A conditional write sends "If-Match" and remembers the new tag only when it succeeded.
    Answer("/data/me/k", 200, "", {"Etag: w3"});
    request = Sent([&] { return t.SetDataWithEtag("T", "k", "\"v2\"", "d", "me", 0); });
    EXPECT_EQ("\"v2\"", HeaderValue(request, "If-Match"));
    EXPECT_EQ("access_token=T&data=d&visibility=private", request.body);
    EXPECT_EQ(0, t.GetEtag("k", tag));
    EXPECT_EQ("w3", tag);
    Answer("/data/me/k", 412, "", {"Etag: w4"});
    Sent([&] { return t.SetDataWithEtag("T", "k", "old", "d", "me", 0); }, 412);
    Answer("/data/me/k", 404, "", {"Etag: w5"});
    Sent([&] { return t.GetDataWithEtag("T", "k", "w3", &data, &size, "me"); }, 404);
    std::free(data);
    EXPECT_EQ(0, t.GetEtag("k", tag));
    EXPECT_EQ("w3", tag);

    // A tag that would break the header line is not sent.
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(Tallis::kBadEtag, t.GetDataWithEtag("T", "k", "w3\r\nX-Injected: 1", &data, &size, "me"));
    EXPECT_EQ(Tallis::kBadEtag, t.SetDataWithEtag("T", "k", "w3\n", "d", "me", 0));
    EXPECT_EQ(before, s_backend->RequestCount());
    EXPECT_EQ(0, t.GetEtag("k", tag));
    EXPECT_EQ("w3", tag);

    // Tags are per key; an unconditional write remembers none.
    Answer("/data/me/other", 200, "", {"Etag: o1"});
    Sent([&] { return t.SetData("T", "other", "d", "me", 0); });
    EXPECT_EQ(Tallis::kNoEtag, t.GetEtag("other", tag));
}

TEST_F(TallisTest, AnswersAreWholeCopies)
{
    const std::string bytes("a\0b\xff", 4);
    Answer("/data/me/blob", 200, bytes);
    void* data = nullptr;
    int size = 0;
    Sent([&] { return m_tallis->GetData("T", "blob", &data, &size, "me"); });
    ASSERT_EQ(4, size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(bytes, std::string(static_cast<const char*>(data), 4));
    // The layer's buffers come from malloc: the sanitiser checks the pairing.
    std::free(data);
}

TEST_F(TallisTest, TagsReadWhileOthersAreWritten)
{
    for (int i = 0; i < 4; ++i)
        Answer("/data/me/k" + std::to_string(i), 200, "", {"Etag: t" + std::to_string(i)});
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([this, i] {
            const std::string key = "k" + std::to_string(i);
            for (int round = 0; round < 3; ++round)
                EXPECT_EQ(0, m_tallis->SetDataWithEtag("T", key, "", "d", "me", 0));
        });
    }
    std::string tag;
    for (int round = 0; round < 200; ++round)
        m_tallis->GetEtag("k" + std::to_string(round % 4), tag);
    for (std::thread& writer : writers)
        writer.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0, m_tallis->GetEtag("k" + std::to_string(i), tag));
        EXPECT_EQ("t" + std::to_string(i), tag);
    }
}

} // namespace tallistest
