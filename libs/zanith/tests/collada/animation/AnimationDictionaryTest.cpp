/*
 * Loads small animation packages and checks how a dictionary turns a name or a global clip number
 * into a reference, written as Ref(library, clip). A package description lists library files and
 * dictionaries, and each dictionary entry names a library and a clip in it. A variant dictionary
 * starts from its base's entries and replaces some of them. Failures differ by stage: an unknown
 * name answers -1 or null, a number out of range answers an unset reference, and an entry whose
 * library or clip is missing falls back to a first clip.
 */
#include "AnimationPackageFixture.h"
#include "zanith/collada/animation/CAnimationDictionary.h"

#include <climits>

#include <sys/stat.h>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

using AnimationDictionaryTest = AnimationPackageFixture;

// An entry's global number is its place in the dictionary, so number 4 and the name "c4" lead to
// the same entry, here Ref(1, 1).
TEST_F(AnimationDictionaryTest, AnswersNamesAndGlobalClipNumbers)
{
    SPackageDesc p = heroPackage();
    p.dictionaries.push_back({"empty", "", {}});
    const boost::intrusive_ptr<CAnimationPackage> package = load({p});
    ASSERT_TRUE(package);
    const boost::intrusive_ptr<IAnimationDictionary> main = package->findAnimationDictionary("main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->getAnimationSet(), package->getAnimationSet());

    const SAnimationClipRef expected[] = {test::Ref(0, 0), test::Ref(0, 1), test::Ref(0, 2), test::Ref(1, 0), test::Ref(1, 1), test::Ref(0, 2)};
    for (std::int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(main->getAnimation(i), expected[i]) << i;
        // Compares addresses, not values: both lookups must answer the very same stored entry.
        EXPECT_EQ(&main->getAnimation(i), main->getAnimation(("c" + std::to_string(i)).c_str())) << i;
    }
    // Two names of the same library and clip answer equal references.
    EXPECT_EQ(*main->getAnimation("c2"), *main->getAnimation("c5"));

    // Global numbers from content may lie outside: they answer an unset reference.
    for (const std::int32_t index : {-1, 6, INT_MAX, INT_MIN})
        EXPECT_EQ(main->getAnimation(index), SAnimationClipRef()) << index;
    // Both halves of an unset reference are -1, so it cannot be mistaken for Ref(0, 0), which is a
    // real clip.
    EXPECT_EQ(SAnimationClipRef(), test::Ref(-1, -1));

    // Names are compared byte for byte.
    for (const char* name : {"C0", "c", "c00", "", "d"}) {
        // The names surround the real ones: another case, a mere prefix, one character too many,
        // and names that sort before the first and after the last entry.
        EXPECT_EQ(main->getAnimationIndex(name), -1) << name;
        EXPECT_FALSE(main->getAnimation(name)) << name;
    }
    EXPECT_EQ(main->getAnimationIndex(nullptr), -1);

    const boost::intrusive_ptr<IAnimationDictionary> empty = package->findAnimationDictionary("empty");
    ASSERT_TRUE(empty);
    // With no entries, even number 0 is out of range.
    EXPECT_EQ(empty->getEntryCount(), 0u);
    EXPECT_EQ(empty->getAnimationIndex("c0"), -1);
    EXPECT_FALSE(empty->getAnimation("c0"));
    EXPECT_EQ(empty->getAnimation(0), SAnimationClipRef());
    EXPECT_TRUE(log.lines.empty());
}

// A variant keeps the size and numbering of its base. "c1" keeps number 1 but now leads to clip
// "down" of library "jump", so Ref(0, 1) becomes Ref(1, 1).
TEST_F(AnimationDictionaryTest, VariantsReplaceTheirBasesNamesAndSkipOthers)
{
    SPackageDesc p = heroPackage();
    // Sorted by name, as a variant's own record is; "zz" is not in the base.
    p.dictionaries.push_back({"variant", "main", {{{"c1", "jump", "down"}}, {{"c4", "walk", ""}}, {{"zz", "jump", "up"}}}});
    const boost::intrusive_ptr<CAnimationPackage> package = load({p});
    ASSERT_TRUE(package);
    const auto main = package->findAnimationDictionary("main");
    const auto variant = package->findAnimationDictionary("variant");
    ASSERT_TRUE(main && variant);

    // Differs from the base's list only at numbers 1 and 4, the two names the variant replaces.
    const SAnimationClipRef expected[] = {test::Ref(0, 0), test::Ref(1, 1), test::Ref(0, 2), test::Ref(1, 0), test::Ref(0, 0), test::Ref(0, 2)};
    ASSERT_EQ(variant->getEntryCount(), 6u);
    for (std::int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(variant->getAnimation(i), expected[i]) << i;
    // A name unknown to the base is not appended, since that would give the variant a number the
    // base does not have.
    EXPECT_EQ(variant->getAnimationIndex("zz"), -1);
    // The base keeps its own entries.
    EXPECT_EQ(main->getAnimation(1), test::Ref(0, 1));
    EXPECT_EQ(main->getAnimation(4), test::Ref(1, 1));

    // The skipped name is the only thing logged, as a single line at level 2.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, 2);
    EXPECT_NE(log.lines[0].first.find("\"zz\""), std::string::npos);
}

// Names out of order cannot be halved: the record is logged once and each name
// is still found.
TEST_F(AnimationDictionaryTest, AnUnsortedRecordIsSearchedNameByName)
{
    SPackageDesc p = heroPackage();
    // Byte order would put "Run" first and "run" last. The entries still keep the numbers of the
    // record as written: "run" 0, "idle" 1, "jump" 2 and "Run" 3.
    p.dictionaries[0].entries = {{{"run", "walk", "run"}}, {{"idle", "walk", "idle"}}, {{"jump", "jump", "up"}},
                                 {{"Run", "jump", "down"}}};
    p.dictionaries.push_back({"variant", "main", {{{"idle", "jump", "down"}}}});
    const boost::intrusive_ptr<CAnimationPackage> package = load({p});
    ASSERT_TRUE(package);
    // One line covers both dictionaries, although the variant has the base's unsorted names as
    // well.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(logged("Dictionary \"main\" is not sorted by name", 2));

    for (const char* name : {"main", "variant"}) {
        const auto dictionary = package->findAnimationDictionary(name);
        ASSERT_TRUE(dictionary);
        EXPECT_EQ(dictionary->getAnimationIndex("run"), 0) << name;
        EXPECT_EQ(dictionary->getAnimationIndex("jump"), 2) << name;
        EXPECT_EQ(dictionary->getAnimationIndex("Run"), 3) << name;
        EXPECT_EQ(dictionary->getAnimationIndex("RUN"), -1) << name;
        EXPECT_EQ(*dictionary->getAnimation("Run"), test::Ref(1, 1)) << name;
    }
    EXPECT_EQ(*package->findAnimationDictionary("main")->getAnimation("idle"), test::Ref(0, 0));
    // The variant's replacement has to find "idle" in the unsorted base too; the line above shows
    // that the base itself is unchanged.
    EXPECT_EQ(*package->findAnimationDictionary("variant")->getAnimation("idle"), test::Ref(1, 1));
}

// Library files are named from the package's own folder; the joined name is
// normalised before it is compared with the paths the set opened.
TEST_F(AnimationDictionaryTest, LibraryFilesAreTakenFromThePackagesFolder)
{
    // The outer folder has to be made first, because mkdir creates one level at a time.
    ASSERT_EQ(::mkdir(folder.path("pkgs").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.path("pkgs/anims").c_str(), 0700), 0);
    folder.write("pkgs/anims/walk.bsdb", writeAnimationLibrary({{"idle", 0, 1000}, {"walk", 0, 500}}));
    folder.write("pkgs/jump.bsdb", writeAnimationLibrary({{"up", 0, 300}, {"down", 300, 800}}));

    SPackageDesc p;
    p.name = "hero";
    // Joined with the package's folder, the second path is "pkgs/anims/.././jump.bsdb", which
    // normalises to "pkgs/jump.bsdb". The third uses a file as if it were a folder, so it cannot
    // be opened.
    p.files = {{"walk", "anims/walk.bsdb"}, {"jump", "anims/.././jump.bsdb"}, {"elsewhere", "jump.bsdb/x.bsdb"}};
    p.dictionaries = {{"main",
                       "",
                       {{{"a", "walk", "walk"}}, {{"b", "jump", "down"}}, {{"c", "elsewhere", "up"}}, {{"d", "jump", "DOWN"}}}}};
    SceneDatabaseBuilder b;
    writePackages(b, {p});
    folder.write("pkgs/hero.bsdb", b.buildText());
    const CColladaDatabase db("pkgs/hero.bsdb", &factory);
    const boost::intrusive_ptr<CAnimationPackage> package = db.createAnimationPackage("hero");
    ASSERT_TRUE(package);
    // Two of the three files were opened. The check has to stop the test on failure, as
    // Libraries[1] is read further down.
    ASSERT_EQ(package->getAnimationSet()->Libraries.size(), 2u);

    const auto main = package->getAnimationDictionary();
    // "walk" is the second clip written to the first library, hence clip 1 of library 0.
    EXPECT_EQ(*main->getAnimation("a"), test::Ref(0, 1));
    EXPECT_EQ(*main->getAnimation("b"), test::Ref(1, 1));
    // A library the set has not opened, and a clip name in another case.
    EXPECT_EQ(*main->getAnimation("c"), test::Ref(0, 0));
    // The fallback stays as near as it can: with the library found, its own first clip is taken,
    // Ref(1, 0), while the unknown library above ends at Ref(0, 0).
    EXPECT_EQ(*main->getAnimation("d"), test::Ref(1, 0));
    EXPECT_TRUE(logged("[Zanith / Animation Package] - BSDB \"elsewhere\" not found. First Animation in the whole set "
                       "will be used.",
                       3));
    // The message carries the path of the opened library, so the expected text is built from that
    // path and not from the one in the description.
    const std::string jumpPath = package->getAnimationSet()->Libraries[1].getResFile()->getPath();
    EXPECT_TRUE(logged("[Zanith / Animation Package] - Clip \"DOWN\" not found in BSDB \"" + jumpPath +
                           "\". First clip will be used.",
                       3));
}

} // namespace
