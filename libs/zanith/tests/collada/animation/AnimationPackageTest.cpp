/*
 * Writes package descriptions to a scene database, loads them through the fixture and checks the
 * animation set, dictionaries, parametric controllers and graphs that come out. A dictionary entry
 * pairs a name with a library and a clip, which loading turns into a pair of indices into the
 * package's animation set. Controllers and graphs are tied to the first dictionary, so the tests
 * also cover a package that has none. The last test reaches sets and packages by name through
 * CColladaDatabase.
 */
#include "AnimationPackageFixture.h"
#include "zanith/collada/animation/CAnimationDictionary.h"
#include "zanith/collada/animation/CAnimationGraph.h"
#include "zanith/collada/animation/CCircularParametricController1d.h"
#include "zanith/collada/animation/CCylindricalParametricController3D.h"
#include "zanith/collada/CResFile.h"

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

SGraphNode outputNode(const char* name)
{
    SGraphNode n;
    n.name = name;
    n.type = 7;
    return n;
}

using AnimationPackageTest = AnimationPackageFixture;

TEST_F(AnimationPackageTest, BuildsSetDictionariesAndControllersInRecordOrder)
{
    SPackageDesc p = heroPackage();
    // A variant of main that replaces c1; one whose base is only named later.
    p.dictionaries.push_back({"variant", "main", {{{"c1", "jump", "down"}}}});
    // "late" comes after this record, so the base is not found and "early" keeps its single entry
    // "x".
    p.dictionaries.push_back({"early", "late", {{{"x", "jump", "up"}}}});
    p.dictionaries.push_back({"late", "", {{{"x", "walk", "walk"}}, {{"y", "walk", ""}}}});
    const std::uint32_t ids[4] = {0, 1, 2, 3};
    const float size[3] = {1, 1, 1};
    // Each function fills the controller record it is handed, which lets the test mix kinds in one
    // table.
    p.controllers = {
        [](SceneDatabaseBuilder& b, Record at) {
            writeCircularController(b, {}, {}, {}, {}, at);
            // Set after the circular controller is written, so that the record carries this name.
            b.string(at, 0, "circle");
        },
        [](SceneDatabaseBuilder& b, Record at) {
            // Kind 7 yields no controller, so three records give two controllers and the third
            // record ends up at index 1.
            b.string(at, 0, "unknown");
            b.u32(at, 4, 7);
        },
        [&](SceneDatabaseBuilder& b, Record at) { write3dController(b, 4, size, ids, at); },
    };
    SGraphDesc first;
    first.name = "g";
    first.nodes = {outputNode("only")};
    // Shares the name "g" but has two nodes, so the node count tells which description was built.
    SGraphDesc second = first;
    second.nodes = {outputNode("a"), outputNode("b")};
    SGraphDesc other = first;
    other.name = "h";
    p.graphs = {first, second, other};

    const boost::intrusive_ptr<CAnimationPackage> package = load({p});
    ASSERT_TRUE(package);
    EXPECT_STREQ(package->getIdentifier(), "hero");
    ASSERT_TRUE(package->getAnimationSet());
    ASSERT_EQ(package->getAnimationSet()->Libraries.size(), 2u);

    // Dictionaries in record order; a base only when an earlier one has the name.
    ASSERT_EQ(package->getAnimationDictionaries().size(), 4u);
    EXPECT_EQ(package->getAnimationDictionary(), package->getAnimationDictionaries()[0]);
    const auto variant = package->findAnimationDictionary("variant");
    ASSERT_TRUE(variant);
    // A reference is a library index and a clip index: "jump" is library 1 and "down" its clip 1.
    // The entry of "variant" wins over the one in "main".
    EXPECT_EQ(*variant->getAnimation("c1"), test::Ref(1, 1));
    EXPECT_EQ(*variant->getAnimation("c3"), test::Ref(1, 0));
    // One entry of its own replaces "c1" in place, so the total stays at the base's six instead of
    // growing to seven.
    EXPECT_EQ(variant->getEntryCount(), 6u);
    const auto early = package->findAnimationDictionary("early");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->getEntryCount(), 1u);
    EXPECT_EQ(*early->getAnimation("x"), test::Ref(1, 0));
    // Names are compared with case: "main" exists, "Main" does not.
    EXPECT_FALSE(package->findAnimationDictionary("Main"));

    // Kinds 0, 7 and 4: the circular and the cylindrical controller, in order.
    const auto& controllers = package->getParametricControllers();
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_TRUE(dynamic_cast<CCircularParametricController1d*>(controllers[0].get()));
    EXPECT_TRUE(dynamic_cast<CCylindricalParametricController3D*>(controllers[1].get()));
    EXPECT_EQ(package->findParametricController("volume"), controllers[1]);
    EXPECT_EQ(controllers[0]->getDictionary(), package->getAnimationDictionary());

    // An unknown id answers the same empty reference every time.
    const boost::intrusive_ptr<IParametricController>& none = package->findParametricController("unknown");
    EXPECT_FALSE(none);
    EXPECT_EQ(&none, &package->findParametricController(nullptr));

    // The first description of a name is built, with the first dictionary.
    const boost::intrusive_ptr<CAnimationGraph> graph = package->createAnimationGraph("g");
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->getNodeCount(), 1u);
    EXPECT_EQ(graph->getAnimationDictionary(), package->getAnimationDictionary());
    EXPECT_EQ(graph->getPackage(), package);
    EXPECT_FALSE(package->createAnimationGraph("missing"));
}

TEST_F(AnimationPackageTest, DictionaryResolvesLibrariesAndClipsByName)
{
    SPackageDesc p = heroPackage();
    // A path that leaves the folder is refused, so this name adds no library and the indices of
    // "walk" and "jump" stay 0 and 1.
    p.files.push_back({"outside", "../walk.bsdb"});
    // The entries cover a full match, an empty clip name, an unknown library, an unknown clip, a
    // refused library and a match in library 0.
    p.dictionaries[0].entries = {{{"a", "jump", "down"}}, {{"b", "jump", ""}},    {{"c", "nothing", "up"}},
                                 {{"d", "jump", "sideways"}}, {{"e", "outside", "idle"}}, {{"f", "walk", "run"}}};
    const boost::intrusive_ptr<CAnimationPackage> package = load({p});
    ASSERT_TRUE(package);
    const struct
    {
        // An unresolved library falls back to clip 0 of library 0, while an unresolved clip falls
        // back to clip 0 of its own library. That is why "c" gives (0, 0) but "d" gives (1, 0).
        const char* name;
        SAnimationClipRef expected;
    } cases[] = {{"a", test::Ref(1, 1)}, {"b", test::Ref(1, 0)}, {"c", test::Ref(0, 0)}, {"d", test::Ref(1, 0)}, {"e", test::Ref(0, 0)}, {"f", test::Ref(0, 2)}};
    for (const auto& c : cases) {
        const SAnimationClipRef* entry = package->findDictionaryEntry(c.name);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(*entry, c.expected) << c.name;
    }
    // Both lookups return the same pointer. With six entries, 5 is the last valid index and 6
    // gives null.
    EXPECT_EQ(package->getDictionaryEntry(5), package->findDictionaryEntry("f"));
    EXPECT_FALSE(package->getDictionaryEntry(6));
    EXPECT_FALSE(package->findDictionaryEntry("A"));
    // Entries that fell back keep their place, so "e" is still the fifth.
    EXPECT_EQ(package->getAnimationDictionary()->getAnimationIndex("e"), 4);

    EXPECT_TRUE(logged("[Zanith / Animation Package] - BSDB \"nothing\" not found. First Animation in the whole set "
                       "will be used.",
                       3));
    EXPECT_TRUE(logged("Clip \"sideways\" not found in BSDB \"", 3));
    EXPECT_TRUE(logged("Scene database name refused: ../walk.bsdb", 3));
    EXPECT_TRUE(logged("BSDB \"outside\" not found", 3));
    // An empty clip name is clip 0 without a word.
    EXPECT_FALSE(logged("Clip \"\"", 3));
}

TEST_F(AnimationPackageTest, PackageWithoutDictionaryAnswersNoEntry)
{
    SPackageDesc p = heroPackage();
    p.dictionaries.clear();
    const std::uint32_t ids[4] = {0, 1, 2, 3};
    const float size[3] = {1, 1, 1};
    p.controllers = {[&](SceneDatabaseBuilder& b, Record at) { write3dController(b, 3, size, ids, at); }};
    SGraphDesc g;
    g.name = "g";
    g.nodes = {outputNode("player")};
    // Type 0 makes this a player node, which needs a dictionary entry for its clip, unlike the
    // output nodes of type 7.
    g.nodes[0].type = 0;
    p.graphs = {g};

    const boost::intrusive_ptr<CAnimationPackage> package = load({p});
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->getAnimationDictionary());
    EXPECT_FALSE(package->findDictionaryEntry("c0"));
    EXPECT_FALSE(package->getDictionaryEntry(0));
    ASSERT_EQ(package->getParametricControllers().size(), 1u);
    SClipWeight pairs[4];
    SEntryWeight records[4];
    const core::vector3d<float> point(0.1f, 0.1f, 0.1f);
    // Weights over the controller's own points need no dictionary. Turning them into dictionary
    // entries does, so the second call writes no records and returns 0.
    EXPECT_GT(package->getParametricControllers()[0]->computeWeights(point, pairs, nullptr), 0u);
    EXPECT_EQ(package->getParametricControllers()[0]->computeEntryWeights(point, records, nullptr), 0u);

    // The missing entry is logged as an error but does not stop the graph from being built.
    const boost::intrusive_ptr<CAnimationGraph> graph = package->createAnimationGraph("g");
    ASSERT_TRUE(graph);
    EXPECT_FALSE(graph->getAnimationDictionary());
    EXPECT_TRUE(logged("\"player\" node names clip 0, which the dictionary lacks", 3));
}

TEST_F(AnimationPackageTest, DatabaseBuildsSetsAndPackagesByName)
{
    SPackageDesc hero = heroPackage();
    SPackageDesc villain = heroPackage();
    villain.name = "villain";
    // With "jump" as the one file, it becomes library 0 here, where the hero package has it as
    // library 1.
    villain.files = {{"jump", "jump.bsdb"}};
    const CColladaDatabase db = open({hero, villain});
    ASSERT_TRUE(db.getResFile());

    const boost::intrusive_ptr<CAnimationSet> set = db.createAnimationSet("villain");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->Libraries.size(), 1u);
    EXPECT_EQ(set->Libraries[0].getResFile()->getPath(), fileSystem->getAbsolutePath("jump.bsdb"));
    const boost::intrusive_ptr<CAnimationPackage> package = db.createAnimationPackage("villain");
    ASSERT_TRUE(package);
    EXPECT_STREQ(package->getIdentifier(), "villain");
    EXPECT_EQ(package->getAnimationSet()->Libraries.size(), 1u);
    // Only the library the set holds resolves; the other names fall back to 0.
    EXPECT_EQ(*package->findDictionaryEntry("c4"), test::Ref(0, 1));

    // A wrong case, an empty name and an unknown name all give null, for the set as well as for
    // the package.
    for (const char* name : {"Villain", "", "nobody"}) {
        EXPECT_FALSE(db.createAnimationSet(name)) << name;
        EXPECT_FALSE(db.createAnimationPackage(name)) << name;
    }
    EXPECT_FALSE(db.createAnimationPackage(nullptr));
}

} // namespace
