// The avatar manager over a driver that offers only its texture manager:
// image names resolved to pictures or the default avatar, pictures added
// from PNG bytes made here, the group edits and the request queue, the
// movie told through a built menu movie, and the Base64 decoder a picture
// source uses.

#include "menus/AvatarGroup.h"
#include "menus/AvatarsManager.h"
#include "menus/Base64Decode.h"
#include "menus/MenuManager.h"
#include "shell/Application.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/CImageWriterPNG.h"

#include "ImageTestFiles.h"
#include "TestTextureDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace avatars_test {

using Texture = boost::intrusive_ptr<zanith::video::ITexture>;
using Names = std::vector<std::string>;

// A 2×2 picture as a PNG file's bytes.
std::vector<std::uint8_t> PngBytes(std::uint8_t shade)
{
    // Each of the 16 bytes gets the same shade, alpha included, so pictures made with different
    // shades differ in content as well as in name.
    std::vector<std::uint8_t> pixels(2 * 2 * 4, shade);
    zanith::video::CImagePtr image(new zanith::video::CImage(zanith::video::EPF_R8G8B8A8,
                                                             zanith::video::CImage::Size(2, 2), pixels.data(),
                                                             false, false));
    boost::intrusive_ptr<imagetest::VectorWriteFile> out(new imagetest::VectorWriteFile("picture.png"));
    boost::intrusive_ptr<zanith::video::CImageWriterPNG> writer(new zanith::video::CImageWriterPNG);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this function
    // has to return the bytes.
    EXPECT_TRUE(writer->writeImage(out.get(), image, 0));
    return out->bytes;
}

// Fixture with a manager over a bare test driver. It leaves Init to the test or to a derived
// fixture, because one test looks at the state before it. The tests add pictures through Add and
// read a group back through Held, which gives the names in the order they were added.
struct Avatars : testing::Test
{
    // Both default textures have to be registered before a test calls Init, which takes them from
    // the driver's texture manager. The avatar manager itself is already constructed by then, as
    // members come before the constructor body.
    Avatars()
    {
        defaultAvatar = Register(AvatarsManager::kDefaultTexture);
        alpha = Register(AvatarsManager::kDefaultAlphaTexture);
    }
    Texture Register(const char* file)
    {
        // The texture is registered under the name the manager's own normalization gives, so that
        // a lookup by the plain file name can find it.
        return videotest::addNamedTexture(driver, driver.manager.normalizeTextureName(file).c_str(), file);
    }
    void Add(std::int32_t group, const char* name)
    {
        // The first letter is the shade, so "Kestrel" gives pixels of 75, the code of 'K'. The
        // name is read here, so tests with a null name call AddAvatarPicture directly.
        const std::vector<std::uint8_t> png = PngBytes(static_cast<std::uint8_t>(name[0]));
        avatars.AddAvatarPicture(group, png.data(), png.size(), name);
    }
    // The group is used without a check, so it must still exist: do not call this after
    // DeleteGroup for that group.
    Names Held(std::int32_t group) const { return avatars.GetGroup(group)->GetNames(); }

    // The order of these members matters: the avatar manager takes the address of the driver's
    // texture manager, so the driver is declared first and destroyed last.
    videotest::TestDriver driver;
    Texture defaultAvatar;
    Texture alpha;
    AvatarsManager avatars{&driver.manager};
};

TEST_F(Avatars, ImageNamesGiveTheirPictureOrTheDefault)
{
    ASSERT_TRUE(defaultAvatar && alpha);
    EXPECT_EQ(nullptr, avatars.GetAvatarTexture("avatar_friend_Kestrel.png")) << "before Init there is no default";
    avatars.Init();
    // Init ties the mask to the default avatar, and pictures added later are given the same mask.
    EXPECT_EQ(alpha, defaultAvatar->getState().AlphaTexture);
    EXPECT_EQ(defaultAvatar, avatars.GetAvatarTexture("avatar_friend_Kestrel.png"));

    Add(AvatarsManager::kFriends, "Kestrel");
    const Texture picture = avatars.GetAvatarTexture("avatar_friend_Kestrel.png");
    ASSERT_TRUE(picture);
    EXPECT_NE(defaultAvatar, picture);
    // The two names differ: the image name says "avatar_friend_" with an extension, while the
    // texture is stored under the group's name, "avatar_friends_", and the key without one.
    EXPECT_EQ(picture, driver.manager.getTexture(driver.manager.getTextureId("avatar_friends_Kestrel")));
    EXPECT_EQ(alpha, picture->getState().AlphaTexture) << "the default avatar's mask";
    EXPECT_EQ(0u, picture->getAlphaChannel());

    // Only the exact kind, key and group find it.
    for (const char* other : {"avatar_friend_Kestrel", "avatar_top_x.png", "avatar_mc_Kestrel.png",
                              "avatar_friend_kestrel.png", "avatarfriend_Kestrel.png", "avatar_friend_.png",
                              "avatar_", "", "avatar_friend_Kestrel.png.png"}) {
        // A doubled extension is the one variation here that still reaches the picture. A missing
        // extension, another kind, other letter case, a missing underscore or an empty key all
        // give the default.
        const Texture expected = std::string(other) == "avatar_friend_Kestrel.png.png" ? picture : defaultAvatar;
        EXPECT_EQ(expected, avatars.GetAvatarTexture(other)) << other;
    }
    EXPECT_EQ(defaultAvatar, avatars.GetAvatarTexture(nullptr));
    // An image name too long for the field gets the default, even when its
    // first 63 characters name a picture.
    EXPECT_EQ(defaultAvatar, avatars.GetAvatarTexture(("avatar_friend_Kestrel.png" + std::string(40, 'x')).c_str()));

    // Every kind reaches its own group.
    const char* const images[] = {"avatar_mc_A.png", "avatar_player_A.png", "avatar_ldbrd_A.png",
                                  "avatar_friend_A.png", "avatar_scrbrd_A.png"};
    // The group number indexes the image names, so their order has to follow the group numbers,
    // with one entry for each group.
    for (std::int32_t group = 0; group < AvatarsManager::kGroupCount; ++group) {
        Add(group, "A");
        EXPECT_NE(defaultAvatar, avatars.GetAvatarTexture(images[group])) << images[group];
        // This removes the group itself, not just its pictures, so the two lookups below must cope
        // with a group that is not there.
        avatars.DeleteGroup(group);
        EXPECT_EQ(defaultAvatar, avatars.GetAvatarTexture(images[group])) << "no group: " << images[group];
        EXPECT_FALSE(avatars.HasAvatar(group, "A"));
    }
}

TEST_F(Avatars, PicturesThatCannotBeAddedAddNothing)
{
    avatars.Init();
    Add(AvatarsManager::kFriends, "Kestrel");
    const Texture first = avatars.GetAvatarTexture("avatar_friend_Kestrel.png");
    // The same name again, with the same bytes: the group keeps one entry and the texture already
    // handed out stays the same object.
    Add(AvatarsManager::kFriends, "Kestrel");
    EXPECT_EQ(Names{"Kestrel"}, Held(AvatarsManager::kFriends)) << "a name the group holds";
    EXPECT_EQ(first, avatars.GetAvatarTexture("avatar_friend_Kestrel.png"));

    const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    avatars.AddAvatarPicture(AvatarsManager::kFriends, junk, sizeof junk, "Junk");
    const std::vector<std::uint8_t> png = PngBytes(9);
    // A valid PNG is passed here, so only the name can be the reason for refusal. The next calls
    // vary one argument each in the same way: null data with a size, a null name, and a group
    // number out of range.
    avatars.AddAvatarPicture(AvatarsManager::kFriends, png.data(), png.size(), "");
    avatars.AddAvatarPicture(AvatarsManager::kFriends, nullptr, 10, "Null");
    avatars.AddAvatarPicture(AvatarsManager::kFriends, png.data(), png.size(), nullptr);
    avatars.AddAvatarPicture(7, png.data(), png.size(), "Seven");
    // "avatar_friends_" and 17 characters do not fit a texture name: cut,
    // the key could name another player.
    {
        // The refusal says the name's size: the logger's sizes are read as
        // its format names them, and the group's name after it.
        gametest::LogFilterScope logging;
        // Capture and log filter both end with this block, so the output searched is only that of
        // the one call below.
        gametest::ConsoleCapture console;
        avatars.AddAvatarPicture(AvatarsManager::kFriends, png.data(), png.size(), "SeventeenLetters1");
        EXPECT_NE(std::string::npos,
                  console.Take().find("AvatarGroup::AddPicture: the name of 17 bytes does not fit group avatar_friends"));
    }
    // The longest key that fits: 15 characters of "avatar_friends_" and 16 of the key make 31. The
    // 17 characters above would make 32.
    avatars.AddAvatarPicture(AvatarsManager::kFriends, png.data(), png.size(), "SixteenLetters16");
    // Comparing the whole list checks all the refusals above at once, since an entry left by one
    // of them would show up here.
    EXPECT_EQ((Names{"Kestrel", "SixteenLetters16"}), Held(AvatarsManager::kFriends));
    // 0xFFFF is the id for a name without a texture, so the bytes that failed to decode left
    // nothing in the texture manager either.
    EXPECT_EQ(0xFFFF, driver.manager.getTextureId("avatar_friends_Junk"));

    // The default under a name: only without an address.
    avatars.RequestAvatar(AvatarsManager::kPlayer, "Me", "");
    avatars.RequestAvatar(AvatarsManager::kPlayer, "Far", "https://pictures.example/far.png");
    // The held names are what prove the entry. The texture check below would also pass for a name
    // the group lacks, as a miss gives the default too.
    EXPECT_EQ(Names{"Me"}, Held(AvatarsManager::kPlayer));
    EXPECT_EQ(defaultAvatar, avatars.GetAvatarTexture("avatar_player_Me.png"));
}

TEST_F(Avatars, KeepRemoveAndClearKeepTheOrder)
{
    avatars.Init();
    // Requests with an empty address put the default avatar under each name, so no PNG is needed.
    // Unlike AddAvatarPicture, this way accepts a name twice, which the case with two "C" entries
    // relies on.
    const auto fill = [&](const Names& names) {
        avatars.ClearGroup(AvatarsManager::kFriends);
        for (const std::string& name : names)
            avatars.RequestAvatar(AvatarsManager::kFriends, name.c_str(), "");
    };
    fill({"B", "C", "A"});
    const char* const onlyA[] = {"A"};
    avatars.KeepAvatars(AvatarsManager::kFriends, onlyA, 1);
    EXPECT_EQ(Names{"A"}, Held(AvatarsManager::kFriends));
    fill({"B", "C", "A", "C"});
    // From B, C, A, C both C entries stay, and "Z", which the group does not hold, is not added.
    avatars.KeepAvatars(AvatarsManager::kFriends, Names{"C", "Z"});
    EXPECT_EQ((Names{"C", "C"}), Held(AvatarsManager::kFriends));
    // An empty list means keep nothing, not keep everything.
    avatars.KeepAvatars(AvatarsManager::kFriends, Names{});
    EXPECT_EQ(Names{}, Held(AvatarsManager::kFriends));

    fill({"A", "B", "C"});
    avatars.RemoveAvatar(AvatarsManager::kFriends, "B");
    // A name that is not held and a null name both leave the group as it was.
    avatars.RemoveAvatar(AvatarsManager::kFriends, "Z");
    avatars.RemoveAvatar(AvatarsManager::kFriends, nullptr);
    EXPECT_EQ((Names{"A", "C"}), Held(AvatarsManager::kFriends));

    // A second Init keeps the groups and loads the default again.
    avatars.Init();
    EXPECT_EQ((Names{"A", "C"}), Held(AvatarsManager::kFriends));
    EXPECT_EQ(defaultAvatar, avatars.GetDefaultAvatar());
    avatars.ClearAll();
    // ClearAll empties the groups but does not delete them: GetGroup still has to return each one.
    for (std::int32_t group = 0; group < AvatarsManager::kGroupCount; ++group)
        EXPECT_EQ(0u, avatars.GetGroup(group)->GetCount());
}

TEST_F(Avatars, TheQueueHoldsNineteenAndCancelsByGroup)
{
    avatars.Init();
    EXPECT_EQ(0, avatars.GetPendingRequestCount());
    ASSERT_TRUE(avatars.AddRequest(3, "a"));
    ASSERT_TRUE(avatars.AddRequest(3, "b"));
    ASSERT_TRUE(avatars.AddRequest(1, "c"));
    // Cancelling takes out both requests of group 3 and leaves the later one of group 1 waiting.
    avatars.CancelRequests(3);
    EXPECT_EQ(std::vector<std::int32_t>{1}, avatars.GetPendingGroups());
    avatars.CancelRequests(1);
    EXPECT_EQ(0, avatars.GetPendingRequestCount());

    // Round the ring more than once: never more than 19 wait.
    for (std::int32_t round = 0; round < 3; ++round) {
        for (std::int32_t i = 0; i < AvatarsManager::kQueueSlots; ++i) {
            // Groups 0 and 4 alternate, so cancelling one has to pick its requests out from
            // between the other's. Of the 19 taken, i = 0, 2 to 18 gives ten to group 0, and i =
            // 1, 3 to 17 gives nine to group 4.
            const bool taken = avatars.AddRequest(i % 2 == 0 ? 0 : 4, "p");
            EXPECT_EQ(i < AvatarsManager::kMaxPending, taken) << i;
            EXPECT_LE(avatars.GetPendingRequestCount(), AvatarsManager::kMaxPending);
        }
        avatars.CancelRequests(0);
        EXPECT_EQ(std::vector<std::int32_t>(9, 4), avatars.GetPendingGroups());
        avatars.CancelRequests(4);
        EXPECT_EQ(0, avatars.GetPendingRequestCount());
        ASSERT_TRUE(avatars.AddRequest(2, "q")) << "the ring moves on";
        avatars.CancelRequests(2);
    }
    // Requests that do not fit are refused.
    EXPECT_FALSE(avatars.AddRequest(5, "p"));
    EXPECT_FALSE(avatars.AddRequest(-1, "p"));
    EXPECT_FALSE(avatars.AddRequest(0, ""));
    EXPECT_FALSE(avatars.AddRequest(0, nullptr));
    // The limit for a request is one character lower than for a picture in the friends group: 16
    // letters are refused here and 15 are taken.
    EXPECT_FALSE(avatars.AddRequest(0, "SixteenLetters16"));
    EXPECT_TRUE(avatars.AddRequest(0, "FifteenLetters5"));
    avatars.ClearGroup(0);
    EXPECT_EQ(0, avatars.GetPendingRequestCount()) << "a cleared group's requests go too";
}

// ---- The movie told of a picture.

std::vector<std::string>& Told()
{
    // One list for the whole process, because the recorded functions are plain function pointers
    // with no object to write to. It outlives each test, so SetUp of the fixture below clears it.
    static std::vector<std::string> told;
    return told;
}

// The template argument carries which method was called, since the function pointer can hold no
// data of its own. It indexes kNames, so it must be 0, 1 or 2.
template <int kMethod> void Record(const vantle::FunctionCall& fn)
{
    static const char* const kNames[] = {"avatarFriendLoaded", "avatarTopHubLoaded", "avatarLoaded"};
    Told().push_back(std::string(kNames[kMethod]) + " " + (fn.nargs > 0 ? fn.arg(0).toCStr() : ""));
}

constexpr std::int32_t kMovie = 6;

// Adds a loaded menu movie to the fixture, so that tests can see which clip is told about a
// picture. The files are declared before the menus and therefore outlive them.
struct TellingAvatars : Avatars
{
    gametest::MenuTestFiles files{{{kMovie, gametest::BuildMenuTestMovie(
                                                {{"menu_hub"},
                                                 {"menu_hub.box.multiplayerFriends", "menu_hub.top_hub"},
                                                 {}})}}};
    MenuManager menus{nullptr, true};

    void SetUp() override
    {
        // Stops here when the files are not in place, before the movie is loaded from them.
        ASSERT_TRUE(files.Loaded());
        menus.LoadMovie(kMovie, false, true, true, false);
        menus.m_currentMovie = kMovie;
        Told().clear();
        avatars.Init();
    }
    // Puts a native function on a clip under the given name, so a call from the manager ends up in
    // Told(). The function is made with the movie's player, so the movie must be loaded first. The
    // recorded text comes from kMethod, not from the name given here.
    template <int kMethod> void Install(vantle::CharacterHandle clip, const char* name)
    {
        vantle::ASValue method;
        method.setObject(new vantle::ASCppFunction(menus.GetMovie(kMovie)->Player()->getPlayer(), &Record<kMethod>));
        clip.setMember(vantle::String(name), method);
    }
};

TEST_F(TellingAvatars, APictureTellsTheClipOfItsGroupBelowTheTopState)
{
    // No state on the stack: nobody is told, the picture stays.
    Add(AvatarsManager::kFriends, "Early");
    EXPECT_TRUE(Told().empty());
    EXPECT_TRUE(avatars.HasAvatar(AvatarsManager::kFriends, "Early"));

    menus.PushState(menus.FindState("menu_hub", kMovie), kMovie, false);
    MenuBase* top = menus.GetTopState(-1);
    ASSERT_NE(nullptr, top);
    // The clip sits under "box" in the movie, so the search has to go deeper than the direct
    // children of the state's clip.
    Install<0>(MenuBase::FindBelow(top->clip, "multiplayerFriends"), "avatarFriendLoaded");
    Install<1>(MenuBase::FindBelow(top->clip, "top_hub"), "avatarTopHubLoaded");
    Install<2>(top->clip, "avatarLoaded");
    // A decoy: were a friend's picture told to the top clip instead of the clip below it,
    // "avatarLoaded Kestrel" would be recorded and the comparison at the end would fail.
    Install<2>(top->clip, "avatarFriendLoaded");

    Add(AvatarsManager::kFriends, "Kestrel");
    Add(AvatarsManager::kTopHub, "Wren");
    Add(AvatarsManager::kPlayer, "Me");
    Add(AvatarsManager::kScoreboard, "Rook");
    const char junk[] = "not a picture";
    avatars.AddAvatarPicture(AvatarsManager::kLeaderboard, junk, sizeof junk, "Junk");
    Add(AvatarsManager::kFriends, "Kestrel");
    // What is missing counts as much as what is there: no line for "Early" once a state exists,
    // none for the player group, none for the bytes that are no picture, and only one for the
    // repeated "Kestrel".
    EXPECT_EQ((std::vector<std::string>{"avatarFriendLoaded Kestrel", "avatarTopHubLoaded Wren", "avatarLoaded Rook"}),
              Told());
}

TEST_F(TellingAvatars, TheMenuHostAnswersAvatarImagesFromTheApplicationsManager)
{
    // A local, so it is gone before the fixture's driver, whose texture manager the new avatar
    // manager points to.
    gametest::TestApplication app;
    ASSERT_EQ(&app, Application::s_instance);
    // Without a manager the answer is null, not the default avatar.
    EXPECT_EQ(nullptr, menus.getImage("menus/avatar_friend_Kestrel.png", nullptr)) << "no manager yet";
    delete app.m_avatars;
    // A second manager, separate from the fixture's own, but over the same texture manager, so its
    // default is the same texture as defaultAvatar.
    app.m_avatars = new AvatarsManager(&driver.manager);
    app.m_avatars->Init();
    const std::vector<std::uint8_t> png = PngBytes(3);
    app.m_avatars->AddAvatarPicture(AvatarsManager::kFriends, png.data(), png.size(), "Kestrel");
    const Texture picture = app.m_avatars->GetAvatarTexture("avatar_friend_Kestrel.png");
    // Were this the default, the two comparisons below could pass without the picture being found.
    ASSERT_NE(defaultAvatar, picture);
    // By the name without its folders.
    EXPECT_EQ(picture, menus.getImage("menus/avatars/avatar_friend_Kestrel.png", nullptr));
    EXPECT_EQ(picture, menus.getImage("avatar_friend_Kestrel.png", nullptr));
    EXPECT_EQ(defaultAvatar, menus.getImage("menus/avatar_friend_Wren.png", nullptr));
}

// ---- Base64.

TEST(Base64Decode, StandardVectorsAndRefusals)
{
    struct Case
    {
        const char* text;
        const char* bytes;
    };
    const Case vectors[] = {{"", ""},         {"Zg==", "f"},     {"Zm8=", "fo"},       {"Zm9v", "foo"},
                            {"Zm9vYg==", "foob"}, {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"}};
    for (const Case& c : vectors) {
        // Starts with a stray byte, so the decoder has to replace what the vector holds. For the
        // empty text the result must be empty, not {7}.
        std::vector<std::uint8_t> out = {7};
        EXPECT_TRUE(Base64Decode(c.text, std::strlen(c.text), out)) << c.text;
        EXPECT_EQ(std::string(c.bytes), std::string(out.begin(), out.end())) << c.text;
    }
    // Padding shortens the three bytes of the last group.
    std::vector<std::uint8_t> out;
    // Four characters of six bits make 24 bits, so three bytes; one '=' leaves two and two leave
    // one. Sizes are compared because these bytes are zero, which the C strings in the table above
    // cannot hold.
    ASSERT_TRUE(Base64Decode("AAAA", 4, out));
    EXPECT_EQ(3u, out.size());
    ASSERT_TRUE(Base64Decode("AAA=", 4, out));
    EXPECT_EQ(2u, out.size());
    ASSERT_TRUE(Base64Decode("AA==", 4, out));
    EXPECT_EQ(1u, out.size());

    // Some have a length that is not a multiple of four, such as "Zm9v\n" with five. Others have
    // full groups but too much padding, padding before the end, or characters outside the standard
    // alphabet, among them '-' and '_'.
    for (const char* bad : {"=", "Zg", "Zg=", "Zm9vY", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v\n", "Zm 9",
                            "Zm9*", "Zm9v-_=="}) {
        // Filled again for each text, so the empty result below shows that a refusal clears the
        // vector.
        out = {1, 2};
        EXPECT_FALSE(Base64Decode(bad, std::strlen(bad), out)) << bad;
        EXPECT_TRUE(out.empty()) << bad;
    }
    out = {1};
    // The length is not zero here, so the null pointer itself has to be noticed before anything is
    // read.
    EXPECT_FALSE(Base64Decode(nullptr, 4, out));
    EXPECT_TRUE(out.empty());
}

} // namespace avatars_test
