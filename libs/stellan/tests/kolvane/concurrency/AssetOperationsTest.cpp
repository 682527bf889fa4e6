#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"
#include "kolvane/api/Asset.h"
#include "support/BuilderHarness.h"
#include "support/OperationClient.h"
#include "support/WireCase.h"
#include "webmoor/Json.h"

using namespace kolvane;
using kolvanetest::BuilderHarness;
using kolvanetest::Refused;
using kolvanetest::Sent;
using kolvanetest::WireCase;
using kolvanetest::WireRecord;

namespace {

using AssetOperations = kolvanetest::OperationClient<Asset, &Client::GetAsset>;

bool HasIfMatch(const WireRecord& record)
{
    for (const std::string& line : record.headerLines)
        if (line.rfind("If-Match:", 0) == 0)
            return true;
    return false;
}

} // namespace

// The client keeps its id "1:2" as "1%3A2": read back once, it is one segment.
TEST_F(AssetOperations, PathsNameTheClient)
{
    asset::GetAssetOptions other;
    other.client_id.Set("K");
    asset::GetAssetUrlOptions tagged;
    tagged.if_match.Set("E");
    asset::GetAssetUrlOptions emptyTag;
    emptyTag.if_match.Set("");
    Optional<std::string> dots(std::string(".."));
    AssetCore* core = m_service.GetServiceCore();
    ASSERT_NE(nullptr, core);
    WireCase text = Sent("a list answer", [this] { return m_service.GetAsset("L"); }, "GET", "/assets/1:2/L", {});
    text.answer.contentType = "text/plain";
    text.answer.body = "x,y";
    webmoor::Json::Value pieces(webmoor::Json::arrayValue);
    pieces.append("x");
    pieces.append("y");
    text.body = webmoor::WriteStyledJson(pieces);
    Run({
        Sent("an asset", [this] { return m_service.GetAsset("N"); }, "GET", "/assets/1:2/N", {}),
        Sent("another client's", [this, other] { return m_service.GetAsset("N", other); }, "GET", "/assets/K/N",
             {}),
        Sent("its address, tagged", [core, tagged] { return core->GetAssetUrl("N", tagged); }, "GET",
             "/assets/1:2/N/url", {}),
        Refused("an empty tag", [core, emptyTag] { return core->GetAssetUrl("N", emptyTag); }),
        Sent("its metadata", [this] { return m_service.GetAssetMetadata("N"); }, "GET", "/assets/1:2/N/metadata",
             {}),
        Sent("its hash", [this] { return m_service.GetAssetHash("N", Optional<std::string>("K")); }, "GET",
             "/assets/K/N/hash", {}),
        Sent("a coupon", [this] { return m_service.RedeemCoupon("C"); }, "GET", "/coupons/1:2/C", {}),
        Refused("an empty asset name", [this] { return m_service.GetAsset(""); }),
        Refused("a dot-dot client", [this, dots] { return m_service.RedeemCoupon("C", dots); }),
        text,
    });
    const std::vector<WireRecord> wire = m_backend.Wire();
    ASSERT_EQ(7u, wire.size());
    EXPECT_EQ("/assets/1:2/N", wire[0].target);
    for (std::size_t i = 0; i < wire.size(); ++i)
        EXPECT_EQ(i == 2, HasIfMatch(wire[i])) << i;
    bool tag = false;
    for (const std::string& line : wire[2].headerLines)
        tag = tag || line == "If-Match: E";
    EXPECT_TRUE(tag);
}

// The calls without a request class, and a builder's own client id check.
TEST(AssetBuilders, DirectCalls)
{
    kolvanetest::ServiceBackend backend;
    BuilderHarness<api::Asset> harness(backend);
    ASSERT_TRUE(harness.IsReady());
    api::Asset& api = harness.GetApi();
    const std::string host = harness.Address();
    WireRecord record;

    EXPECT_EQ(kErrorInvalidArgument,
              harness.Run([&] { return api.RedeemCoupon(host, "C", Optional<std::string>()); }, record));
    EXPECT_TRUE(record.method.empty());

    asset::AssetUploadOptions upload;
    upload.client_id.Set("1%3A2");
    ASSERT_EQ(kSuccess, harness.Run([&] { return api.UploadAsset(host, "N", "t%2Fk", "d&1", upload); }, record));
    EXPECT_EQ("POST", record.method);
    EXPECT_EQ((std::vector<std::string>{"assets", "1:2", "N"}), record.segments);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"access_token", "t/k"}, {"data", "d&1"}}),
              record.Pairs());
    upload.override.Set(false);
    upload.only_this_client.Set(false);
    ASSERT_EQ(kSuccess, harness.Run([&] { return api.UploadAsset(host, "N", "t", "d", upload); }, record));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"access_token", "t"}, {"data", "d"}, {"override", "true"}, {"only_this_client", "true"}}),
              record.Pairs());

    asset::CouponCreateOptions coupons;
    coupons.client_id.Set("S");
    coupons.uses.Set(3);
    ASSERT_EQ(kSuccess, harness.Run([&] { return api.CreateCoupons(host, "d", "t", 5, coupons); }, record));
    EXPECT_EQ((std::vector<std::string>{"coupons", "S"}), record.segments);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                  {"access_token", "t"}, {"data", "d"}, {"num", "5"}, {"uses", "3"}}),
              record.Pairs());
}
