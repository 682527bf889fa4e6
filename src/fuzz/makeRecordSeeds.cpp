// Writes records, framed record files (a metatypes file and a gmap),
// automaton resources, object records of every kind, the story, a world
// record, a language file and a level's gmap from the level kit, each behind
// the byte that chooses its reader, as the starting corpus of the record fuzz
// target.

#include <cstdio>
#include <string>
#include <vector>

#include "contentkit/RankTableWriter.h"
#include "support/LevelKit.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitStates.h"
#include "support/SeedFile.h"

namespace {


// Builds the records in memory and writes each with a number from 0 to 6, the last argument of
// WriteSeedFile, which picks the reader. A cut seed must carry the same number as its whole form,
// or it would reach a different reader. Cut copies everything but the last drop bytes, so drop
// must not exceed the size of the input. One flag, ok, collects the results of all writes and is
// checked once at the end.
gametest::Bytes Cut(const gametest::Bytes& bytes, std::size_t drop)
{
    return gametest::Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(drop));
}

} // namespace

// Exits with 2 before building anything if there is no seed folder, with 1 if at least one write
// failed, and with 0 otherwise.
int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    using namespace gametest::cond;

    // Header, colour, vector, a 16.16 word, strings, word arrays, 16.16 words.
    const gametest::Bytes record = gametest::RecordBytes()
                                       .Raw(gametest::BuildObjectHeader(4, 2, "Door_A"))
                                       .Word(255).Word(128).Word(0)
                                       .Word(65536).Word(-32768).Word(0)
                                       .Word(-32768)
                                       .Word(2).String("alpha").String("")
                                       .Word(2).Words({1, 2, 3}).Words({})
                                       .Words({65536, 32768})
                                       .Get();
    // Only the third record has a payload after its header, a word and a flag; the first two end
    // with their names.
    const gametest::Bytes metatypes = gametest::BuildFramedRecords(
        {gametest::BuildObjectHeader(4, 0, "Door_A"), gametest::BuildObjectHeader(-1, 1, "Unused"),
         gametest::BuildObjectHeader(7, 2, "SlaveMPRifle_00", gametest::RecordBytes().Word(3).Flag(1).Get())});
    // Both entries share the numbers 12 and 40, but the second has an empty name and no payload.
    const gametest::Bytes gmap = gametest::BuildFramedRecords(
        {gametest::BuildObjectHeader(12, 40, "Crate_01", gametest::RecordBytes().Word(10).Word(0).Word(-5).Get()),
         gametest::BuildObjectHeader(12, 40, "")});
    // Chains, a sub-automaton by list id, a resume, variables and operators.
    const gametest::Bytes automaton = gametest::BuildAutomaton(
        {{30, -1, "idle", {to(and_(var(12), gt(var(11), k(5))), 1), to(k(1), 2)}, {}},
         {31, 0x10000 | 2, "walk", {to(eq(var(10), k(1)), 2), to(or_(not_(var(21)), ge(var(16), k(3))), 0)}, {}},
         {32, -3, "run", {to(xor_(lt(var(14), k(2)), ne(var(17), var(18))), -1), to(le(var(-1), k(0)), 0)}, {}}});
    // Operators nest three deep here, against at most two in the automaton above. The second state
    // has no transitions at all.
    const gametest::Bytes deep = gametest::BuildAutomaton(
        {{1, -1, "", {to(and_(and_(and_(k(1), k(1)), or_(k(0), k(1))), var(12)), 0)}, {}}, {2, 1, "", {}, {}}});

    const gametest::Bytes story =
        gametest::BuildStory({{0, false, "", 900, 901, {4001}}}, {{10, true, "chapter", 11, 12, {101, 102}}});
    // Members not set here keep the defaults of WorldSpec. The leading numbers 86, 88, 89, 90, 92
    // and 93 each occur once across the four lists, while 301 stands under both 86 and 90.
    gametest::WorldSpec worldSpec;
    worldSpec.vipName = "VIP";
    worldSpec.wordLists = {{86, {301}}, {92, {600}}};
    worldSpec.metatypePools = {{88, {{3, 40}}}, {89, {{1, 2}}}};
    worldSpec.checkpointGmaps = {{90, {{301}}}};
    worldSpec.graphicalPools = {{93, {{true, 2, 8, 801}}}};
    worldSpec.names = {"a"};
    const gametest::Bytes world = gametest::BuildWorldRecord(worldSpec);
    // "Play" and "play" differ only in case and have different texts, so a reader that folds case
    // meets a duplicate key in one section. "Empty" pairs a key with an empty text.
    const gametest::Bytes language = gametest::BuildLanguageFile(
        {{"Menu", {{"Play", "Jouer"}, {"play", "again"}}}, {"HUD", {{"NAME_1", "Alpha"}, {"Empty", ""}}}});

    // The first write sets ok; each later one stands to the left of && so that it runs even when
    // ok is already false. With the operands swapped, the first failure would skip all seeds after
    // it.
    bool ok = gametest::WriteSeedFile(folder, "record", record, 0);
    ok = gametest::WriteSeedFile(folder, "story", story, 4) && ok;
    ok = gametest::WriteSeedFile(folder, "world", world, 4) && ok;
    ok = gametest::WriteSeedFile(folder, "world_cut", Cut(world, 5), 4) && ok;
    ok = gametest::WriteSeedFile(folder, "language", language, 4) && ok;
    const gametest::Bytes ranks =
        contentkit::BuildRankRecords(std::vector<Structs::MPRank>{{131072, 0}, {131073, 500}, {131074, 1100}});
    ok = gametest::WriteSeedFile(folder, "ranks", ranks, 4) && ok;
    ok = gametest::WriteSeedFile(folder, "ranks_cut", Cut(ranks, 3), 4) && ok;
    ok = gametest::WriteSeedFile(folder, "language_cut", Cut(language, 3), 4) && ok;
    ok = gametest::WriteSeedFile(folder, "record_cut", Cut(record, 7), 0) && ok;
    ok = gametest::WriteSeedFile(folder, "metatypes", metatypes, 1) && ok;
    ok = gametest::WriteSeedFile(folder, "metatypes_cut", Cut(metatypes, 3), 1) && ok;
    ok = gametest::WriteSeedFile(folder, "gmap", gmap, 1) && ok;
    ok = gametest::WriteSeedFile(folder, "automaton", automaton, 2) && ok;
    ok = gametest::WriteSeedFile(folder, "automaton_cut", Cut(automaton, 9), 2) && ok;
    ok = gametest::WriteSeedFile(folder, "automaton_nested", deep, 2) && ok;
    // A game object's automaton with every object state record class.
    gametest::ObjectStateFields stateFields;
    stateFields.animation = "a";
    stateFields.secondaryAnimation = "b";
    // Thirteen names, the eleventh empty, mostly repeating the two animation names above. The same
    // fields go into all seven states below.
    stateFields.names = {"a", "walk", "b", "a*", "b", "walk", "a", "b", "a", "walk", "", "a", "b"};
    stateFields.words = {1, 1};
    const std::int32_t objectTypes[] = {10, 14, 15, 17, 20, 21, 26};
    std::vector<gametest::StateSpec> objectStates;
    // The bound 7 must match the length of objectTypes. Each state gets one transition to the
    // next, forming a ring: i = 0 gives target 1, and i = 6 gives 7 % 7 = 0, back to the first.
    for (std::int32_t i = 0; i < 7; ++i)
        objectStates.push_back(gametest::ObjectState(objectTypes[i], stateFields, {to(k(1), (i + 1) % 7)}));
    const gametest::Bytes objectAutomaton = gametest::BuildAutomaton(objectStates);
    ok = gametest::WriteSeedFile(folder, "object_automaton", objectAutomaton, 2) && ok;
    ok = gametest::WriteSeedFile(folder, "object_automaton_cut", Cut(objectAutomaton, 6), 2) && ok;
    // The type becomes part of the file name, so a number listed twice would give two seeds the
    // same name. Type 18, left out here, serves as the unknown type in the gmap below.
    for (std::int32_t type : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21})
        ok = gametest::WriteSeedFile(folder, "object_" + std::to_string(type), gametest::BuildKindRecord(type), 3) && ok;
    ok = gametest::WriteSeedFile(folder, "object_8_cut", Cut(gametest::BuildKindRecord(8), 5), 3) && ok;
    // A level's gmap: entries longer and shorter than their records, an unknown type.
    const gametest::Bytes level = gametest::BuildGmap({{gametest::BuildKindRecord(1), 0},
                                                      {gametest::BuildKindRecord(8), 9},
                                                      {gametest::BuildKindRecord(0), -3},
                                                      {gametest::BuildObjectHeader(18, 0, "Unknown"), 0},
                                                      {gametest::BuildKindRecord(16), 0}});
    // Of the five entries only the second, with 9, and the third, with -3, are given a length that
    // disagrees with their record; the others pass 0.
    ok = gametest::WriteSeedFile(folder, "gmap_level", level, 5) && ok;
    // Application state records: the main menu's with its movie ids, and cut short.
    for (std::int32_t type : {1, 3, 4, 9})
        ok = gametest::WriteSeedFile(folder, "app_state_" + std::to_string(type),
                                     gametest::BuildStateRecord(gametest::AppState(type, {{442, 1}})), 6) &&
             ok;
    // Built afresh without the {442, 1} pair that the loop passes, so it is not taken from the
    // bytes of app_state_3.
    ok = gametest::WriteSeedFile(folder, "app_state_3_cut",
                                 Cut(gametest::BuildStateRecord(gametest::AppState(3)), 4), 6) &&
         ok;
    // Reached after every write has been tried, so the seeds that succeeded stay in the folder.
    // The message names the folder but not which seed failed.
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
