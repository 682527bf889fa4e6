#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "orrel/Console.h"
#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/Orrel_Quelm.h"
#include "orrel/Quelm.h"
#include "orrel/ThreadManager.h"
#include "orrel/Vardis.h"
#include "support/CallbackLog.h"
#include "support/FakeOrrelBackend.h"
#include "support/OrrelFacadeStart.h"
#include "support/OrrelThreadDriver.h"

namespace quelmtest {

using orrel::BaseJSONServiceResponse;
using orrel::Orrel;
using orrel::Orrel_Quelm;
using orrel::Quelm;
using orreltest::FakeOrrelAnswer;
using orreltest::FakeOrrelBackend;
using orreltest::StartedFacade;
using orreltest::OrrelThreadDriver;
using orreltest::WaitFor;
using webmoortest::RecordedRequest;

// The value of the request's header, "" without one.
std::string HeaderValue(const RecordedRequest& request, const std::string& name)
{
    for (const std::string& line : request.headerLines)
        if (line.size() > name.size() + 1 && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 &&
            line[name.size()] == ':')
            return line.substr(line.find_first_not_of(' ', name.size() + 1));
    return std::string();
}

// The asset manager as the facade makes it; the operation code of the last
// request it started is kept, since it never reaches the wire.
class ObservedQuelm : public Quelm
{
public:
    using Quelm::Quelm;
    bool StartRequest(orrel::ServiceRequest* request) override
    {
        startedCode = request->opCode;
        return Quelm::StartRequest(request);
    }
    std::atomic<int> startedCode{-1};
};

// A manager at the fake backend, ticked as "Orrel Thread" would.
struct DrivenQuelm
{
    DrivenQuelm(const FakeOrrelBackend& backend, const std::string& clientId)
        : quelm(std::make_unique<ObservedQuelm>(backend.Address(), clientId)),
          driver(std::make_unique<OrrelThreadDriver>([this] { quelm->Update(); }))
    {
    }
    ~DrivenQuelm()
    {
        driver.reset();
        quelm.reset();
    }
    std::unique_ptr<ObservedQuelm> quelm;
    std::unique_ptr<OrrelThreadDriver> driver;
};

// What a callback heard, with the caller's size output as it stood then.
struct Heard
{
    int opCode = 0;
    std::string response;
    int result = 0;
    int sizeThen = 0;
};

struct Listener : orreltest::CallbackLog<Heard>
{
    const int* size = nullptr;
    static void Callback(orrel::OpCodes code, const std::string& response, int result, void* self)
    {
        auto* listener = static_cast<Listener*>(self);
        listener->Add({code, response, result, listener->size ? *listener->size : 0});
    }
};

class QuelmTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_backend = orreltest::StartTrustedBackend(); }
    static void TearDownTestSuite() { orreltest::StopTrustedBackend(s_backend); }
    void SetUp() override
    {
        m_home = orreltest::PrepareFacadeStart(*s_backend, "orrel_quelm");
        s_backend->Script("/orbnet:ann/authenticate", 200, "");
        s_backend->Script("/assets/1%3A2/a", 200, "whole asset");
        s_backend->Script("/assets/1%3A2/a/url", 200, "https://cdn.example/a");
    }
    void TearDown() override
    {
        m_driven.reset();
        Orrel::DestroyInstance();
        orrel::DeviceIdentity::SetFolder("");
        orrel::Console::SetLogLevel(0);
    }
    ObservedQuelm& Manager(const std::string& clientId = "1:2")
    {
        m_driven = std::make_unique<DrivenQuelm>(*s_backend, clientId);
        return *m_driven->quelm;
    }
    // The one request to the path sent since `before`; an empty record when
    // there is not exactly one.
    static RecordedRequest OnlyRequest(const std::string& path, std::size_t before)
    {
        const std::vector<RecordedRequest> sent = s_backend->RequestsTo(path, before);
        EXPECT_EQ(1u, sent.size()) << path;
        return sent.size() == 1 ? sent[0] : RecordedRequest();
    }

    static FakeOrrelBackend* s_backend;
    std::string m_home;
    std::unique_ptr<DrivenQuelm> m_driven;
};

FakeOrrelBackend* QuelmTest::s_backend = nullptr;

TEST_F(QuelmTest, DownloadRanges)
{
    ObservedQuelm& quelm = Manager();
    const struct
    {
        int from;
        int to;
        const char* range;
    } cases[] = {
        {0, 99, "bytes=0-99"}, {100, -1, "bytes=100-"}, {-1, 500, "bytes=-500"}, {50, 10, "bytes=50-"},
        // Both ends open: the whole asset, and no "Range" at all ("bytes=-" is no range).
        {-1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ", " + std::to_string(c.to));
        const std::size_t before = s_backend->RequestCount();
        void* data = nullptr;
        int size = -1;
        EXPECT_EQ(0, quelm.GetAsset("a", &data, &size, c.from, c.to));
        const RecordedRequest sent = OnlyRequest("/assets/", before);
        EXPECT_EQ("GET", sent.method);
        EXPECT_EQ("/assets/1%3A2/a", sent.target);
        EXPECT_EQ(c.range, HeaderValue(sent, "Range"));
        EXPECT_EQ(c.range[0] ? 1 : 0, sent.Count("Range"));
        ASSERT_EQ(11, size);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(0, std::memcmp(data, "whole asset", 11));
        std::free(data);
    }
    EXPECT_EQ(orrel::QUELM_GET_ASSET, quelm.startedCode.load());

    // A ranged answer gives 206 and the partial body.
    s_backend->Script("/assets/1%3A2/part", 206, "ole");
    void* data = nullptr;
    int size = -1;
    EXPECT_EQ(206, quelm.GetAsset("part", &data, &size, 2, 4));
    ASSERT_EQ(3, size);
    EXPECT_EQ(0, std::memcmp(data, "ole", 3));
    std::free(data);

    // An empty answer: size 0 and no buffer.
    s_backend->Script("/assets/1%3A2/empty", 200, "");
    data = nullptr;
    EXPECT_EQ(0, quelm.GetAsset("empty", &data, &size, -1, -1));
    EXPECT_EQ(0, size);
    EXPECT_EQ(nullptr, data);
}

TEST_F(QuelmTest, PathsAndOperationCodes)
{
    ObservedQuelm& quelm = Manager();
    struct Case
    {
        const char* what;
        std::function<int(Quelm&)> call;
        const char* target;
        int code;
    };
    const Case cases[] = {
        {"a slash in the name stays one segment",
         [](Quelm& q) {
             void* data = nullptr;
             int size = 0;
             const int result = q.GetAsset("a/b", &data, &size, -1, -1);
             std::free(data);
             return result;
         },
         "/assets/1%3A2/a%2Fb", orrel::QUELM_GET_ASSET},
        {"the URL",
         [](Quelm& q) {
             std::string url;
             return q.GetAssetUrl("a", url);
         },
         "/assets/1%3A2/a/url", orrel::QUELM_GET_ASSET_URL},
        {"metadata hash",
         [](Quelm& q) {
             void* data = nullptr;
             int size = 0;
             const int result = q.GetAssetMetadata("a", "hash", &data, &size);
             std::free(data);
             return result;
         },
         "/assets/1%3A2/a/metadata/hash", orrel::QUELM_GET_ASSET_HASH},
        {"metadata size",
         [](Quelm& q) {
             void* data = nullptr;
             int size = 0;
             const int result = q.GetAssetMetadata("a", "size", &data, &size);
             std::free(data);
             return result;
         },
         "/assets/1%3A2/a/metadata/size", orrel::QUELM_GET_ASSET_SIZE},
        {"another metadata field is still asked, without a code",
         [](Quelm& q) {
             void* data = nullptr;
             int size = 0;
             const int result = q.GetAssetMetadata("a", "x", &data, &size);
             std::free(data);
             return result;
         },
         "/assets/1%3A2/a/metadata/x", orrel::ORREL_NO_OPERATION},
        {"a coupon",
         [](Quelm& q) {
             void* data = nullptr;
             int size = 0;
             const int result = q.RedeemCoupon("C 1", &data, &size);
             std::free(data);
             return result;
         },
         "/coupons/1%3A2/C%201", orrel::QUELM_REDEEM_COUPON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = s_backend->RequestCount();
        // The fake has no route for most of these: the path is what counts.
        c.call(quelm);
        const std::vector<RecordedRequest> sent = s_backend->Requests();
        ASSERT_EQ(before + 1, sent.size());
        EXPECT_EQ("GET", sent.back().method);
        EXPECT_EQ(c.target, sent.back().target);
        EXPECT_EQ(c.code, quelm.startedCode.load());
    }

    // Parts that name nothing are refused before anything is sent.
    const std::size_t before = s_backend->RequestCount();
    for (const char* name : {"", ".", ".."}) {
        void* data = nullptr;
        int size = 0;
        std::string text;
        EXPECT_EQ(Quelm::kBadArgument, quelm.GetAsset(name, &data, &size, -1, -1)) << name;
        EXPECT_EQ(Quelm::kBadArgument, quelm.GetAssetMetadata("a", name, &data, &size)) << name;
        EXPECT_EQ(Quelm::kBadArgument, quelm.GetAssetUrl(name, text)) << name;
        EXPECT_EQ(Quelm::kBadArgument, quelm.RedeemCoupon(name, &data, &size)) << name;
        EXPECT_EQ(Quelm::kBadArgument, quelm.UploadAsset("T", name, "d", false, false)) << name;
    }
    EXPECT_EQ(before, s_backend->RequestCount());

    // Without a client id the prefix goes too.
    ObservedQuelm& unscoped = Manager("");
    s_backend->Script("/a", 200, "top");
    void* data = nullptr;
    int size = 0;
    EXPECT_EQ(0, unscoped.GetAsset("a", &data, &size, -1, -1));
    EXPECT_EQ("/a", s_backend->Requests().back().target);
    EXPECT_EQ(3, size);
    std::free(data);
}

TEST_F(QuelmTest, UploadAndCouponBodies)
{
    ObservedQuelm& quelm = Manager();
    const std::string zeros("a\0b&=\0", 6);
    const struct
    {
        const char* what;
        std::string data;
        bool override;
        bool onlyThisClient;
        const char* body;
    } uploads[] = {
        {"neither flag", "x y", false, false, "access_token=T%2B1&data=x%20y"},
        {"both flags", "x", true, true, "access_token=T%2B1&data=x&override=true&only_this_client=true"},
        {"zero bytes are data", zeros, false, true, "access_token=T%2B1&data=a%00b%26%3D%00&only_this_client=true"},
    };
    s_backend->Script("/assets/1%3A2/up", 202, "");
    for (const auto& c : uploads) {
        SCOPED_TRACE(c.what);
        const std::size_t before = s_backend->RequestCount();
        EXPECT_EQ(0, quelm.UploadAsset("T+1", "up", c.data, c.override, c.onlyThisClient));
        const RecordedRequest sent = OnlyRequest("/assets/1%3A2/up", before);
        EXPECT_EQ("POST", sent.method);
        EXPECT_EQ(c.body, sent.body);
    }
    EXPECT_EQ(orrel::QUELM_UPLOAD_ASSET, quelm.startedCode.load());
    // Data whose encoded form could pass the transfer's memory bound is refused.
    std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(Quelm::kBadArgument,
              quelm.UploadAsset("T", "up", std::string(Quelm::kMaxUploadBytes + 1, 'a'), false, false));
    EXPECT_EQ(before, s_backend->RequestCount());

    s_backend->Script("/coupons/1%3A2", 200, "[\"C1\",\"C2\",\"C3\"]");
    const struct
    {
        std::uint32_t number;
        const char* body;
    } coupons[] = {
        {3, "access_token=T&data=d&num=3&length=8&uses=1"},
        {0, "access_token=T&data=d&length=8&uses=1"},
    };
    for (const auto& c : coupons) {
        SCOPED_TRACE(c.body);
        before = s_backend->RequestCount();
        std::string answer;
        EXPECT_EQ(0, quelm.CreateCoupons("T", "d", 8, c.number, 1, answer));
        const RecordedRequest sent = OnlyRequest("/coupons/", before);
        EXPECT_EQ("POST", sent.method);
        EXPECT_EQ("/coupons/1%3A2", sent.target);
        EXPECT_EQ(c.body, sent.body);
        EXPECT_EQ("[\"C1\",\"C2\",\"C3\"]", answer);
    }
    EXPECT_EQ(orrel::QUELM_CREATE_COUPONS, quelm.startedCode.load());
}

TEST_F(QuelmTest, FrontEndStartsTheManagerOnce)
{
    Orrel* facade = Orrel::GetInstance();
    Orrel_Quelm& assets = facade->GetQuelmFrontEnd();
    void* data = nullptr;
    int size = -1;
    std::vector<BaseJSONServiceResponse> list;
    std::string text;
    EXPECT_EQ(Orrel::kNotInitialized, assets.GetAsset("a", data, size, -1, -1, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, assets.GetAssetHash("a", list, true, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, assets.GetAssetUrl("a", text, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, assets.RedeemCoupon("c", data, size, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, assets.UploadAsset(11, "a", "d", 1, false, false, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotInitialized, assets.CancelRequests(1));

    // No asset service: -1 with its line, and the slot stays empty.
    s_backend->Script("/locate", 500, "");
    orrel::Console::SetLogLevel(1);
    testing::internal::CaptureStdout();
    StartedFacade();
    EXPECT_EQ(Orrel::kManagerNotStarted, assets.GetAsset("a", data, size, -1, -1, false, nullptr, nullptr));
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStdout().find("[ORREL_FATAL] [ORREL]:: Quelm could not be Initialized"));
    EXPECT_EQ(nullptr, facade->GetManager(Orrel::kAsset));

    // Located once, then reused.
    s_backend->Script("/locate", 200, s_backend->Address());
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, assets.GetAsset("a", data, size, -1, -1, false, nullptr, nullptr));
    ASSERT_EQ(11, size);
    EXPECT_EQ(0, std::memcmp(data, "whole asset", 11));
    std::free(data);
    EXPECT_NE(nullptr, facade->GetQuelm());
    EXPECT_EQ(facade->GetQuelm(), facade->GetManager(Orrel::kAsset));
    EXPECT_EQ(0, assets.GetAssetUrl("a", text, false, nullptr, nullptr));
    EXPECT_EQ(1u, s_backend->RequestsTo("/locate?service=asset", before).size());
    EXPECT_EQ(2u, s_backend->RequestsTo("/assets/", before).size());
}

TEST_F(QuelmTest, MetadataAnswersIntoTheList)
{
    Orrel_Quelm& assets = StartedFacade()->GetQuelmFrontEnd();
    const struct
    {
        const char* body;
        std::size_t entries;
    } cases[] = {
        {"{\"hash\":\"ab12\"}", 1},
        {"[\"ab\",\"cd\",3]", 3},
        {"null", 0},
        {"not json", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        s_backend->Script("/assets/1%3A2/a/metadata/hash", 200, c.body);
        s_backend->Script("/assets/1%3A2/a/metadata/size", 200, c.body);
        std::vector<BaseJSONServiceResponse> hash;
        std::vector<BaseJSONServiceResponse> size;
        EXPECT_EQ(0, assets.GetAssetHash("a", hash, false, nullptr, nullptr));
        EXPECT_EQ(0, assets.GetAssetSize("a", size, false, nullptr, nullptr));
        EXPECT_EQ(c.entries, hash.size());
        EXPECT_EQ(c.entries, size.size());
        for (const BaseJSONServiceResponse& entry : hash)
            EXPECT_EQ(Orrel_Quelm::kMetadataKind, entry.GetMessageType());
    }
    // A failed request adds nothing either, its error text included.
    s_backend->Script("/assets/1%3A2/a/metadata/hash", 404, "[1]");
    std::vector<BaseJSONServiceResponse> list;
    EXPECT_EQ(404, assets.GetAssetHash("a", list, false, nullptr, nullptr));
    EXPECT_TRUE(list.empty());
}

TEST_F(QuelmTest, UploadAndCouponsNeedALogin)
{
    Orrel* facade = StartedFacade();
    Orrel_Quelm& assets = facade->GetQuelmFrontEnd();
    const char bytes[] = {'d', 0, 'e'};
    Listener refused;
    std::string text;
    std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(Orrel::kNotLoggedIn, assets.UploadAsset(2, "up", bytes, 3, false, false, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotLoggedIn,
              assets.UploadAsset(2, "up", bytes, 3, false, false, true, &Listener::Callback, &refused));
    EXPECT_EQ(Orrel::kNotLoggedIn, assets.CreateCoupons(2, "d", text, 8, 3, 1, false, nullptr, nullptr));
    EXPECT_EQ(Orrel::kNotLoggedIn, assets.CreateCoupons(2, "d", text, 8, 3, 1, true, &Listener::Callback, &refused));
    EXPECT_EQ(Orrel_Quelm::kBadArgument, assets.UploadAsset(11, "up", nullptr, 3, false, false, false, nullptr,
                                                            nullptr));
    EXPECT_TRUE(orrel::ThreadManager::GetInstance()->GetQueuedOpCodes().empty());
    EXPECT_EQ(before, s_backend->RequestCount());
    EXPECT_EQ(0u, refused.Count());

    // Logged in: a token for "asset_upload", sent with all three bytes.
    ASSERT_EQ(0, facade->Login(2, "ann", "pw", false, nullptr, nullptr));
    s_backend->Script("/authorize", 200, "ann-token");
    s_backend->Script("/assets/1%3A2/up", 200, "");
    before = s_backend->RequestCount();
    EXPECT_EQ(0, assets.UploadAsset(2, "up", bytes, 3, true, false, false, nullptr, nullptr));
    const RecordedRequest token = OnlyRequest("/authorize", before);
    EXPECT_NE(std::string::npos, token.body.find("&scope=asset_upload&"));
    EXPECT_EQ("access_token=ann-token&data=d%00e&override=true", OnlyRequest("/assets/1%3A2/up", before).body);

    // The coupons, asynchronously: the answer is in place when the callback runs.
    s_backend->Script("/coupons/1%3A2", 200, "C1");
    Listener listener;
    text.clear();
    before = s_backend->RequestCount();
    EXPECT_EQ(0, assets.CreateCoupons(2, "d", text, 8, 3, 1, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
    EXPECT_EQ(orrel::QUELM_CREATE_COUPONS, listener.At(0).opCode);
    EXPECT_EQ(0, listener.At(0).result);
    EXPECT_EQ("C1", text);
    EXPECT_EQ("access_token=ann-token&data=d&num=3&length=8&uses=1", OnlyRequest("/coupons/", before).body);
}

TEST_F(QuelmTest, AsynchronousFormsFillTheirOutputs)
{
    Orrel_Quelm& assets = StartedFacade()->GetQuelmFrontEnd();
    Listener listener;
    void* data = nullptr;
    int size = -1;
    listener.size = &size;
    EXPECT_EQ(0, assets.GetAsset("a", data, size, 0, 4, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
    Heard heard = listener.At(0);
    EXPECT_EQ(orrel::QUELM_GET_ASSET, heard.opCode);
    EXPECT_EQ("", heard.response);
    EXPECT_EQ(0, heard.result);
    EXPECT_EQ(11, heard.sizeThen);
    ASSERT_NE(nullptr, data);
    std::free(data);
    EXPECT_EQ("bytes=0-4", HeaderValue(s_backend->RequestsTo("/assets/").back(), "Range"));

    s_backend->Script("/assets/1%3A2/a/metadata/size", 200, "[1,2]");
    std::vector<BaseJSONServiceResponse> list;
    std::string url;
    EXPECT_EQ(0, assets.GetAssetSize("a", list, true, &Listener::Callback, &listener));
    EXPECT_EQ(0, assets.GetAssetUrl("a", url, true, &Listener::Callback, &listener));
    s_backend->Script("/coupons/1%3A2/c", 200, "redeemed");
    void* redeemed = nullptr;
    int redeemedSize = -1;
    EXPECT_EQ(0, assets.RedeemCoupon("c", redeemed, redeemedSize, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 4; }));
    // One asset operation runs at a time, in an order the thread manager picks.
    std::set<int> heardCodes;
    for (std::size_t i = 1; i < 4; ++i) {
        heardCodes.insert(listener.At(i).opCode);
        EXPECT_EQ(0, listener.At(i).result);
    }
    EXPECT_EQ((std::set<int>{orrel::QUELM_GET_ASSET_SIZE, orrel::QUELM_GET_ASSET_URL, orrel::QUELM_REDEEM_COUPON}),
              heardCodes);
    EXPECT_EQ(8, redeemedSize);
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ("https://cdn.example/a", url);
    ASSERT_NE(nullptr, redeemed);
    EXPECT_EQ(0, std::memcmp(redeemed, "redeemed", 8));
    std::free(redeemed);
}

// Cancelling: the asset operation in flight completes with 606; those queued
// behind it (one asset operation runs at a time) hear 606 and never run.
TEST_F(QuelmTest, CancelRequestsEndsTheQueuedAndTheInFlight)
{
    Orrel_Quelm& assets = StartedFacade()->GetQuelmFrontEnd();
    FakeOrrelAnswer slow;
    slow.body = "slow";
    slow.delayMs = 20000;
    s_backend->Script("/assets/1%3A2/slow", slow);
    void* buffers[3] = {};
    int sizes[3] = {-1, -1, -1};
    Listener listener;
    const std::size_t before = s_backend->RequestCount();
    EXPECT_EQ(0, assets.GetAsset("slow", buffers[0], sizes[0], -1, -1, true, &Listener::Callback, &listener));
    ASSERT_TRUE(WaitFor([&] { return !s_backend->RequestsTo("/assets/1%3A2/slow", before).empty(); }));
    EXPECT_EQ(0, assets.GetAsset("a", buffers[1], sizes[1], -1, -1, true, &Listener::Callback, &listener));
    EXPECT_EQ(0, assets.GetAsset("a", buffers[2], sizes[2], -1, -1, true, &Listener::Callback, &listener));
    EXPECT_EQ(0, assets.CancelRequests(1));
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 3; }));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(606, listener.At(i).result) << i;
    for (void* buffer : buffers)
        std::free(buffer);
    EXPECT_EQ(-1, sizes[1]);
    EXPECT_EQ(-1, sizes[2]);
    EXPECT_TRUE(s_backend->RequestsTo("/assets/1%3A2/a", before).empty());
}

} // namespace quelmtest
