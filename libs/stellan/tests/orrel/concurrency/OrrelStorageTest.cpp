#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "orrel/Console.h"
#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/Orrel_Tallis.h"
#include "orrel/ThreadManager.h"
#include "orrel/Vardis.h"
#include "support/CallbackLog.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelFacadeStart.h"
#include "webmoor/TextEncoding.h"

namespace orrelstoragetest {

using orrel::Orrel;
using orrel::Orrel_Tallis;
using orreltest::FakeOrrelAnswer;
using orreltest::FakeOrrelBackend;
using orreltest::WaitFor;
using webmoortest::RecordedRequest;

constexpr int kAccount = 2;

struct Heard
{
    int opCode;
    std::string response;
    int result;
};

struct Listener : orreltest::CallbackLog<Heard>
{
    static void Callback(orrel::OpCodes code, const std::string& response, int result, void* self)
    {
        static_cast<Listener*>(self)->Add({code, response, result});
    }
};

class OrrelStorageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_backend = orreltest::StartTrustedBackend(); }
    static void TearDownTestSuite() { orreltest::StopTrustedBackend(s_backend); }
    void SetUp() override
    {
        m_home = orreltest::PrepareFacadeStart(*s_backend, "orrel_storage");
        s_backend->Script("/orbnet:ann/authenticate", 200, "");
    }
    void TearDown() override
    {
        Orrel::DestroyInstance();
        orrel::DeviceIdentity::SetFolder("");
    }
    // An initialised layer, with type 2 logged in when asked.
    static Orrel_Tallis& Started(bool login = true)
    {
        Orrel* facade = Orrel::GetInstance();
        EXPECT_EQ(0, facade->Init("1:2", false, nullptr, nullptr));
        if (login) {
            EXPECT_EQ(0, facade->Login(kAccount, "ann", "pw", false, nullptr, nullptr));
        }
        return *facade->GetTallis();
    }
    static void Answer(const std::string& path, int status, const std::string& body,
                       const std::vector<std::string>& headers = {}, int delayMs = 0)
    {
        FakeOrrelAnswer answer;
        answer.status = status;
        answer.body = body;
        answer.headerLines = headers;
        answer.delayMs = delayMs;
        s_backend->Script(path, answer);
    }
    // The storage requests since `from` (token requests and locates left out).
    static std::vector<RecordedRequest> StorageSince(std::size_t from)
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : s_backend->RequestsTo("/", from)) {
            if (request.target.compare(0, 6, "/data/") == 0 || request.target.compare(0, 9, "/profiles") == 0 ||
                request.target.compare(0, 10, "/myprofile") == 0)
                found.push_back(request);
        }
        return found;
    }

    static FakeOrrelBackend* s_backend;
    std::string m_home;
};

FakeOrrelBackend* OrrelStorageTest::s_backend = nullptr;

TEST_F(OrrelStorageTest, ChecksComeFirst)
{
    Orrel_Tallis& tallis = *Orrel::GetInstance()->GetTallis();
    void* buffer = nullptr;
    int size = 0;
    std::string tag;
    Listener listener;
    const std::size_t before = s_backend->RequestCount();
    // Arguments first, then the layer's state.
    EXPECT_EQ(Orrel::kBadArgument, tallis.SetData("", "d", kAccount, 0, "", 0, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, tallis.SetData("k", "", kAccount, 0, "", 0, true, &Listener::Callback, &listener));
    EXPECT_EQ(Orrel::kBadArgument, tallis.SetData("k", "d", kAccount, 0, "", 3, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, tallis.GetData("k", buffer, size, kAccount, 99, "bob", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, tallis.DeleteMatcher(kAccount, "", false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument, tallis.GetDataWithToken("", "tk", buffer, size, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, tallis.SetData("k", "d", kAccount, 0, "", 0, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, tallis.GetDataWithToken("k", "tk", buffer, size, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, tallis.CancelRequests(1));
    orrel::Console::SetLogLevel(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Orrel::kManagerNotStarted, tallis.GetEtag("k", tag));
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStdout().find("[ORREL]:: Tallis could not be Initialized"));
    orrel::Console::SetLogLevel(0);

    Started(false);
    EXPECT_EQ(Orrel::kNotLoggedIn, tallis.SetData("k", "d", kAccount, 0, "", 0, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotLoggedIn,
              tallis.GetDataWithEtag("", "", buffer, size, kAccount, 0, "", true, &Listener::Callback, &listener));
    Orrel_Tallis::ResultList list;
    EXPECT_EQ(Orrel::kNotLoggedIn, tallis.GetProfile(kAccount, list, "", "", "", true, &Listener::Callback, &listener));
    EXPECT_TRUE(orrel::ThreadManager::GetInstance()->GetQueuedOpCodes().empty());
    EXPECT_TRUE(StorageSince(before).empty());
    EXPECT_EQ(0u, listener.Count());
    EXPECT_EQ(nullptr, buffer);
}

TEST_F(OrrelStorageTest, DataEntriesOfTheUserAndOfOthers)
{
    Orrel_Tallis& tallis = Started();
    for (const char* path : {"/data/me/k", "/data/facebook%3Abob/k", "/data/google%3Abob/k", "/data/me/k/delete"})
        Answer(path, 200, "");
    const struct
    {
        const char* forUsername;
        int forCredentials;
        const char* target;
    } owners[] = {
        {"me", 1, "/data/me/k"},
        {"", 1, "/data/me/k"},
        {"bob", 0, "/data/facebook%3Abob/k"},
        {"bob", 1, "/data/google%3Abob/k"},
    };
    for (const auto& owner : owners) {
        SCOPED_TRACE(owner.target);
        const std::size_t before = s_backend->RequestCount();
        EXPECT_EQ(0, tallis.SetData("k", "x&y", kAccount, owner.forCredentials, owner.forUsername, 2, false, nullptr,
                                    nullptr));
        void* buffer = nullptr;
        int size = -1;
        EXPECT_EQ(0, tallis.GetData("k", buffer, size, kAccount, owner.forCredentials, owner.forUsername, false,
                                    nullptr, nullptr));
        EXPECT_EQ(0, size);
        EXPECT_EQ(nullptr, buffer);
        const std::vector<RecordedRequest> sent = StorageSince(before);
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ("POST", sent[0].method);
        EXPECT_EQ(owner.target, sent[0].target);
        EXPECT_EQ("access_token=T&data=x%26y&visibility=public_write", sent[0].body);
        EXPECT_EQ(std::string(owner.target) + "?access_token=T", sent[1].target);
    }
    // Deleting always names the current user's entry.
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, tallis.DeleteData("k", kAccount, false, nullptr, nullptr));
    const std::vector<RecordedRequest> sent = StorageSince(before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("/data/me/k/delete", sent[0].target);
    EXPECT_EQ("access_token=T", sent[0].body);
    // The token asked for these was the "storage" scope's.
    EXPECT_NE(std::string::npos, s_backend->RequestsTo("/authorize").back().body.find("&scope=storage&"));
}

TEST_F(OrrelStorageTest, BytesAreSentWhole)
{
    Orrel_Tallis& tallis = Started();
    Answer("/data/me/save", 200, "", {"Etag: s1"});
    const char bytes[] = {'a', '\0', 'b'};
    std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, tallis.SetData("save", bytes, 3, kAccount, kAccount, "", 0, false, nullptr, nullptr));
    EXPECT_EQ(0, tallis.SetDataWithEtag("save", "s0", bytes, 3, kAccount, kAccount, "", 0, false, nullptr, nullptr));
    std::vector<RecordedRequest> sent = StorageSince(before);
    ASSERT_EQ(2u, sent.size());
    for (const RecordedRequest& request : sent)
        EXPECT_EQ("access_token=T&data=a%00b&visibility=private", request.body);
    std::string tag;
    EXPECT_EQ(0, tallis.GetEtag("save", tag));
    EXPECT_EQ("s1", tag);

    before = s_backend->RequestCount();
    EXPECT_EQ(Orrel::kBadArgument, tallis.SetData("save", bytes, 0, kAccount, kAccount, "", 0, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kBadArgument,
              tallis.SetData("save", nullptr, 3, kAccount, kAccount, "", 0, false, nullptr, nullptr));
    EXPECT_TRUE(StorageSince(before).empty());
}

TEST_F(OrrelStorageTest, Profiles)
{
    Orrel_Tallis& tallis = Started();
    Json::Value profile;
    profile["name"] = "ann";
    Answer("/profiles/orbnet%3Aann/myprofile", 200, "");
    std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, tallis.SetProfile(kAccount, profile, "orbnet:ann", "", "replace", false, nullptr, nullptr));
    std::vector<RecordedRequest> sent = StorageSince(before);
    ASSERT_EQ(1u, sent.size());
    std::string object;
    ASSERT_TRUE(webmoor::EncodeRfc3986("{\n\t\"name\" : \"ann\"\n}", object));
    EXPECT_EQ("access_token=T&object=" + object + "&operation=replace", sent[0].body);

    // An array answer is one profile entry, but one entry per element of a list.
    const std::string array = "[{\"name\":\"ann\"}, /* a comment */ {\"name\":\"bob\"}]";
    Answer("/myprofile", 200, array);
    Answer("/profiles", 200, array);
    Answer("/profiles/matchers/near/matches", 200, array);
    Orrel_Tallis::ResultList list;
    before = s_backend->RequestCount();
    EXPECT_EQ(0, tallis.GetProfile(kAccount, list, "", "name", "", false, nullptr, nullptr));
    sent = StorageSince(before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("/myprofile?access_token=T&include_fields=name", sent[0].target);
    ASSERT_EQ(1u, list.size());
    EXPECT_TRUE(list[0].GetMessage().isArray());
    EXPECT_EQ(19, list[0].GetMessageType());
    list.clear();
    EXPECT_EQ(0, tallis.GetProfiles(kAccount, list, "orbnet:ann,orbnet:bob", "", false, nullptr, nullptr));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("bob", list[1].GetMessage()["name"].asString());
    EXPECT_EQ(19, list[1].GetMessageType());
    list.clear();
    const std::map<std::string, std::string> extra = {{"level", "3"}};
    before = s_backend->RequestCount();
    EXPECT_EQ(0, tallis.GetMatches(kAccount, list, "near", "", 10, &extra, false, nullptr, nullptr));
    EXPECT_EQ(2u, list.size());
    sent = StorageSince(before);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("/profiles/matchers/near/matches?access_token=T&limit=10&level=3", sent[0].target);

    // Answers that are not JSON: -22 for the whole-answer readers, nothing
    // added anywhere.
    Answer("/myprofile", 200, "not json");
    Answer("/profiles", 200, "not json");
    Answer("/profiles/me/myprofile/visibility", 200, "<html>");
    list.clear();
    EXPECT_EQ(Orrel_Tallis::kNotJson, tallis.GetProfile(kAccount, list, "", "", "", false, nullptr, nullptr));
    EXPECT_EQ(Orrel_Tallis::kNotJson, tallis.GetProfileVisibility(kAccount, list, false, nullptr, nullptr));
    EXPECT_EQ(0, tallis.GetProfiles(kAccount, list, "orbnet:ann", "", false, nullptr, nullptr));
    EXPECT_TRUE(list.empty());
    Answer("/profiles/me/myprofile/visibility", 200, "\"public\"");
    EXPECT_EQ(0, tallis.GetProfileVisibility(kAccount, list, false, nullptr, nullptr));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(20, list[0].GetMessageType());
    EXPECT_EQ("public", list[0].GetMessage().asString());
    // A failed request is returned as it is, its error text not read.
    Answer("/myprofile", 500, "{}");
    list.clear();
    EXPECT_EQ(500, tallis.GetProfile(kAccount, list, "", "", "", false, nullptr, nullptr));
    EXPECT_TRUE(list.empty());

    // Matchers are made and deleted with the administrative scope.
    Answer("/profiles/matchers/near", 200, "");
    Answer("/profiles/matcher/near/delete", 200, "");
    before = s_backend->RequestCount();
    EXPECT_EQ(0, tallis.CreateMatcher(kAccount, "near", "level<5", false, nullptr, nullptr));
    EXPECT_EQ(0, tallis.DeleteMatcher(kAccount, "near", false, nullptr, nullptr));
    const std::vector<RecordedRequest> tokens = s_backend->RequestsTo("/authorize", before);
    ASSERT_EQ(1u, tokens.size());
    EXPECT_NE(std::string::npos, tokens[0].body.find("&scope=storage_admin"));
    sent = StorageSince(before);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("/profiles/matcher/near/delete", sent[1].target);
}

TEST_F(OrrelStorageTest, ReadWithTheCallersToken)
{
    // No login: the caller's token is used as it is.
    Orrel_Tallis& tallis = Started(false);
    Answer("/data/me/save", 200, "blob");
    const std::size_t before = s_backend->RequestCount();
    void* buffer = nullptr;
    int size = 0;
    EXPECT_EQ(0, tallis.GetDataWithToken("save", "tk", buffer, size, false, nullptr, nullptr));
    ASSERT_EQ(4, size);
    EXPECT_EQ("blob", std::string(static_cast<const char*>(buffer), 4));
    std::free(buffer);
    buffer = nullptr;

    // Queued, it runs with its token too.
    Listener listener;
    EXPECT_EQ(0, tallis.GetDataWithToken("save", "tk2", buffer, size, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
    EXPECT_EQ(orrel::TALLIS_GET_DATA, listener.heard[0].opCode);
    EXPECT_EQ(0, listener.heard[0].result);
    EXPECT_EQ("", listener.heard[0].response);
    ASSERT_EQ(4, size);
    std::free(buffer);

    const std::vector<RecordedRequest> sent = StorageSince(before);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("GET", sent[0].method);
    EXPECT_EQ("/data/me/save?access_token=tk", sent[0].target);
    EXPECT_EQ("/data/me/save?access_token=tk2", sent[1].target);
    EXPECT_TRUE(s_backend->RequestsTo("/authorize", before).empty());
}

TEST_F(OrrelStorageTest, QueuedOperationsWriteTheirOutputs)
{
    Orrel_Tallis& tallis = Started();
    Answer("/data/me/k", 200, "value", {"Etag: e1"});
    Answer("/profiles/me/myprofile", 200, "{\"name\":\"ann\"}");
    Listener listener;
    void* buffer = nullptr;
    int size = 0;
    EXPECT_EQ(0, tallis.GetDataWithEtag("k", "", buffer, size, kAccount, 0, "", true, &Listener::Callback, &listener));
    Orrel_Tallis::ResultList list;
    EXPECT_EQ(0, tallis.GetProfile(kAccount, list, "me", "", "", true, &Listener::Callback, &listener));
    EXPECT_EQ(Orrel::kBadArgument, tallis.SetData("k", "v", kAccount, 0, "", 5, true, nullptr, nullptr));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 2; }));
    for (const auto& heard : listener.heard)
        EXPECT_EQ(0, heard.result);
    ASSERT_EQ(5, size);
    EXPECT_EQ("value", std::string(static_cast<const char*>(buffer), 5));
    std::free(buffer);
    std::string tag;
    EXPECT_EQ(0, tallis.GetEtag("k", tag));
    EXPECT_EQ("e1", tag);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("ann", list[0].GetMessage()["name"].asString());

    // Cancelling drops what is queued and the request on its way: both hear 606.
    Answer("/data/me/slow", 200, "", {}, 2000);
    listener.heard.clear();
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, tallis.SetData("slow", "1", kAccount, 0, "", 0, true, &Listener::Callback, &listener));
    EXPECT_EQ(0, tallis.SetData("slow", "2", kAccount, 0, "", 0, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return StorageSince(before).size() == 1; }));
    EXPECT_EQ(0, tallis.CancelRequests(1));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 2; }));
    for (const auto& heard : listener.heard)
        EXPECT_EQ(606, heard.result);
    EXPECT_EQ(1u, StorageSince(before).size());
}

} // namespace orrelstoragetest
