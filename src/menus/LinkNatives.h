#pragma once

#include <cstdint>
#include <string>

namespace vantle {
struct FunctionCall;
}

// The menus' web links and the version notice. NativeOpenTwitter,
// NativeOpenFacebook, NativeCommunitySite and NativeOpenLeaderboards open the
// application's social link of their kind (4, 3, 1, 0) when the links exist
// and the link is not empty. NativeOpenOrbnet and NativeStartXPR open the
// social network's page and the cross-promotion page while the network is
// up, else show the menu error of text 0x400d5; NativeCustumerCare opens the
// customer-support page while the network is up, else shows the platform
// alert of text 0x400d6. NativeOpenURLFeed opens its address argument, a
// privacy notice in the settings' language. NativeAppStoreUpdate does nothing
// on this platform; NativeUpdateAvailable answers the version updater's update
// type and NativeMessageForUpdate its text (its message, else the built-in
// text of the update's type). Every address goes through the checked opener
// (UrlOpener). Main thread only.
void NativeOpenTwitter(const vantle::FunctionCall& fn);
void NativeOpenFacebook(const vantle::FunctionCall& fn);
void NativeCommunitySite(const vantle::FunctionCall& fn);
void NativeOpenLeaderboards(const vantle::FunctionCall& fn);
void NativeOpenOrbnet(const vantle::FunctionCall& fn);
void NativeStartXPR(const vantle::FunctionCall& fn);
void NativeCustumerCare(const vantle::FunctionCall& fn);
void NativeOpenURLFeed(const vantle::FunctionCall& fn);
void NativeAppStoreUpdate(const vantle::FunctionCall& fn);
void NativeUpdateAvailable(const vantle::FunctionCall& fn);
void NativeMessageForUpdate(const vantle::FunctionCall& fn);

namespace link_natives {

// The menu texts of the links and updates.
constexpr std::int32_t kNoNetworkText = 0x400d5;
constexpr std::int32_t kCustomerCareOfflineText = 0x400d6;
constexpr std::int32_t kOptionalUpdateText = 0x40010;
constexpr std::int32_t kRequiredUpdateText = 0x400d1;

// A feed address as it is opened: one that names "privacy-notice" gets
// "?lang=" and the two-letter code of the language index appended (English
// for an index without a code, such as 10, none chosen yet); others as
// they are.
std::string FeedAddress(const std::string& address, std::uint32_t language);

} // namespace link_natives
