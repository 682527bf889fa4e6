# Compiler settings shared by every target of the project, and the helpers that
# declare libraries, tests and fuzz targets the same way everywhere.

find_program(ARKWARDEN_CCACHE ccache)
if(ARKWARDEN_CCACHE)
  # A clone in another folder (CI's fresh clone beside a developer's checkout)
  # is served from the same cache: paths under the checkout are hashed relative
  # to it, and the build folder is left out of the hash. The cache itself stays
  # ccache's default, per user. A miss takes the headers from the compiler's own
  # dependency list instead of running the preprocessor first (depend mode): a
  # clean build is a seventh faster, and hits are found the same way.
  set(ARKWARDEN_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 ${ARKWARDEN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${ARKWARDEN_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ARKWARDEN_COMPILER_LAUNCHER})
endif()

# lld links the large instrumented test programs several times faster than the
# default linker, and linking is most of a build whose objects come from ccache.
# GCC takes it as well as clang.
find_program(ARKWARDEN_LLD ld.lld)
if(ARKWARDEN_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_package(Threads REQUIRED)

set(ARKWARDEN_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/ArkwardenTestSuites.cmake")

# Debug information: line tables are enough for the file:line of every frame in
# sanitizer reports, test failures and crash traces; the full information makes
# the test objects a fifth larger and their compiles a little slower, and the
# links read it all. A session in a debugger wants it: configure with
# -DARKWARDEN_DEBUG_INFO=full.
set(ARKWARDEN_DEBUG_INFO "lines" CACHE STRING "Debug information of Debug and RelWithDebInfo builds: lines or full")
set_property(CACHE ARKWARDEN_DEBUG_INFO PROPERTY STRINGS lines full)
if(ARKWARDEN_DEBUG_INFO STREQUAL "lines")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gline-tables-only>)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's nearest level: line tables and the functions, no local variables.
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
endif()

# Exact single-precision results must not change through fused multiply-adds.
add_compile_options(-ffp-contract=off)

if(ARKWARDEN_SANITIZE)
  add_compile_options(-fsanitize=${ARKWARDEN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ARKWARDEN_SANITIZE})
endif()

# Fuzz targets are made only in a clang build under AddressSanitizer (the test
# command's): their coverage hooks need a sanitizer runtime to link, and would
# distort the figures of a benchmark build. A plain configuration (no
# sanitizer, or GCC) builds the libraries, tests and benchmarks without them.
option(ARKWARDEN_FUZZ "Build the fuzz targets (clang with AddressSanitizer only)" ON)
set(ARKWARDEN_CAN_FUZZ OFF)
if(ARKWARDEN_FUZZ AND ARKWARDEN_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND ARKWARDEN_SANITIZE MATCHES "address")
  set(ARKWARDEN_CAN_FUZZ ON)
  # Coverage for the fuzz targets in the code they exercise.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Coverage is for the fuzz targets and the code they exercise: the tests' and
# benchmarks' own code goes without it, which takes about a quarter off their
# compile time and a third off their objects. They still link the instrumented
# libraries.
function(ark_no_fuzz_coverage target)
  if(ARKWARDEN_CAN_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# Warnings for our own code only; third-party headers come in as system includes.
# The test command's two builds (clang with the sanitizers, GCC in release mode)
# turn them into errors, so that no change adds one; a plain build only prints
# them, as a newer compiler may find new ones.
option(ARKWARDEN_WERROR "Make compiler warnings in the project's own code errors" OFF)
function(ark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ARKWARDEN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Test and fuzz programs start once per test: as position-dependent programs they
# have no millions of load-time relocations (coverage tables, sanitizer metadata)
# to apply at every start. ThreadSanitizer's memory layout is left as it expects.
function(ark_fixed_address target)
  if(NOT ARKWARDEN_SANITIZE STREQUAL "thread")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# ark_label_target(<label> <target>...)
# all_<label>_tests builds what the tests labelled <label> need, so that a build
# can be limited to them (scripts/test.sh's release pass).
function(ark_label_target label)
  if(NOT TARGET all_${label}_tests)
    add_custom_target(all_${label}_tests)
  endif()
  add_dependencies(all_${label}_tests ${ARGN})
endfunction()

# Unity builds of the libraries and the game library: CMake compiles their
# files in batches of ARKWARDEN_UNITY_BATCH_SIZE, each batch one translation
# unit that includes its files in turn, so the headers they share are parsed
# once per batch instead of once per file. The test programs group their files
# themselves (below) and the fuzz targets and benchmarks are single files, so
# only the targets listed here are built this way.
# The rule for their files: every file-local name is the file's own. An
# anonymous-namespace helper, constant or type, a static, a file-scope using-
# declaration or using-directive, a macro or a forward declaration must not
# repeat one that another file of the same target has (a helper that two files
# need lives once, in a header or a source of its own), and a file-scope using-
# directive reaches every file after it in its unit. A clash is mostly an
# error; two file-local overloads of one name in one unit are the silent case,
# where a call may pick the other file's overload. A file that cannot follow
# the rule is listed as SKIP_UNITY_BUILD_INCLUSION beside its target and
# compiled alone. Batches follow the order of a target's sources, so a new
# file moves the files after it into other units: the rule holds for the whole
# target, not only for today's batches.
# CMake names a unity unit's members by absolute path, so a clone in another
# folder misses ccache for these units (the files compiled alone still hit).
# -DARKWARDEN_UNITY_BUILD=OFF compiles every file alone again (to check that
# each includes what it uses, and to compare build times).
option(ARKWARDEN_UNITY_BUILD "Compile the libraries and the game library in batches of files (unity builds)" ON)
# 16: docs/building.md has the measured cold build with and without batches.
set(ARKWARDEN_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per translation unit of a unity build")
# The libraries the program ships; the build tools' small libraries (the data
# generator, the movie builder, whose MovieBuilder.cpp a fuzz target also
# compiles, so that a unit holding it would define its symbols twice) compile
# file by file.
set(ARKWARDEN_UNITY_TARGETS arkwarden_memory brum zanith tymp vantle
  webmoor kolvane orrel arkwarden_platform arkwarden_game arkwarden_shell)

# Run at the end of the top folder, when every listed target exists.
function(ark_unity_builds)
  if(NOT ARKWARDEN_UNITY_BUILD)
    return()
  endif()
  foreach(target IN LISTS ARKWARDEN_UNITY_TARGETS)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
        UNITY_BUILD_BATCH_SIZE ${ARKWARDEN_UNITY_BATCH_SIZE})
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # As for the test groups: GCC takes the members of a unit for headers
        # and warns about their classes that hold types of an anonymous
        # namespace; each member is included by one unit only.
        set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-subobject-linkage)
      endif()
    endif()
  endforeach()
  # The platform layer's window code includes SDL's window-system header,
  # whose Xlib macros (None, Bool, Status) would rename words of the files
  # after it.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/linux/source/AppImpl.cpp
    DIRECTORY ${PROJECT_SOURCE_DIR}/platform/linux PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ark_unity_builds)

# Test programs compile their files in groups of up to ARKWARDEN_TEST_GROUP_SIZE
# from one folder, each group one translation unit that includes its files in
# turn: most of a test file's compile is parsing GoogleTest and the
# test-support headers, once per group instead of once per file (a clean
# build's test objects take about a third of the time). Every test file
# therefore keeps its helpers under names of its own (or in the support
# headers), and no file-scope using-directive of one file may change what the
# next one means. Groups never cross folders, so a new file regroups only its
# own folder. The group files include their members by a path relative to
# themselves, so a clone in another folder, built in the same place inside it,
# hashes them the same for ccache. Files with compile settings of their own are
# listed as SEPARATE and compiled alone. -DARKWARDEN_TEST_GROUP_SIZE=1 compiles
# every file on its own again (to check that each includes what it uses).
set(ARKWARDEN_TEST_GROUP_SIZE 8 CACHE STRING "Test files of one folder compiled together in one translation unit (1: each alone)")

# ark_group_test_sources(<target> <out-var> <sources>... [SEPARATE <files>...])
function(ark_group_test_sources target out)
  cmake_parse_arguments(G "" "" "SEPARATE" ${ARGN})
  if(ARKWARDEN_TEST_GROUP_SIZE LESS_EQUAL 1)
    set(${out} ${G_UNPARSED_ARGUMENTS} PARENT_SCOPE)
    return()
  endif()
  set(separate)
  foreach(file IN LISTS G_SEPARATE)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND separate "${file}")
  endforeach()
  # Members are not sources of the target itself (a source-file property would
  # reach every target of the folder that compiles them).
  set(result)
  set(members)
  set(folders)
  foreach(file IN LISTS G_UNPARSED_ARGUMENTS)
    get_filename_component(file "${file}" ABSOLUTE)
    if(NOT file MATCHES "\\.cpp$" OR file IN_LIST separate)
      list(APPEND result "${file}")
    else()
      list(APPEND members "${file}")
      get_filename_component(folder "${file}" DIRECTORY)
      list(APPEND folders "${folder}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups")
  foreach(folder IN LISTS folders)
    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${folder}")
    string(MAKE_C_IDENTIFIER "${name}" name)
    set(group)
    set(index 0)
    foreach(file IN LISTS members)
      get_filename_component(fileFolder "${file}" DIRECTORY)
      if(NOT fileFolder STREQUAL folder)
        continue()
      endif()
      list(APPEND group "${file}")
      list(LENGTH group count)
      if(count EQUAL ARKWARDEN_TEST_GROUP_SIZE)
        ark_write_test_group("${dir}/${name}_${index}.cpp" ${group})
        list(APPEND result "${dir}/${name}_${index}.cpp")
        math(EXPR index "${index} + 1")
        set(group)
      endif()
    endforeach()
    if(group)
      ark_write_test_group("${dir}/${name}_${index}.cpp" ${group})
      list(APPEND result "${dir}/${name}_${index}.cpp")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(ark_write_test_group path)
  get_filename_component(dir "${path}" DIRECTORY)
  set(content "// Generated by ark_add_tests: test files compiled as one unit.\n")
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH relative "${dir}" "${file}")
    string(APPEND content "#include \"${relative}\"\n")
  endforeach()
  # Written only when it changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT "${path}" CONTENT "${content}" @ONLY)
endfunction()

# Options for the test programs' own code only, not for the libraries they
# link. The test command's release pass compiles that code without
# optimisation (-O0): what it is there for is the libraries and the program
# as they ship, optimised by GCC, under the whole suite, and optimising the
# test code itself took a fifth of that build's time and showed nothing more.
set(ARKWARDEN_TEST_CODE_OPTIONS "" CACHE STRING "Compile options of the test programs' own code (for example -O0)")

# Cores for the test entries. scripts/test.sh hands ctest a resource spec of
# one resource, "cores", with as many slots as it has jobs, and lets ctest
# start twice as many entries: every entry takes one core (RESOURCE_GROUPS
# cores:1) but those that mostly wait (label "waits": a peer's time-out, a
# paced run, a poll with sleeps), which run beside the others without one,
# so that their waits do not leave a core idle. Without a resource spec
# (a plain ctest -j) every entry takes one of the -j slots as before.
# Measured on two cores: each of these used under a tenth of its wall
# time's processor time in both builds.
set(ARKWARDEN_WAITING_TESTS
  webmoor_concurrency_tests:Transfer
  kolvane_concurrency_tests:AlertStream kolvane_concurrency_tests:LobbyLinks
  kolvane_concurrency_tests:Operations kolvane_concurrency_tests:SocialOperations
  orrel_concurrency_tests:OrrelAccountsTest orrel_concurrency_tests:OrrelFacadeTest
  orrel_concurrency_tests:OrrelLoginTest orrel_concurrency_tests:OrrelStorageTest
  orrel_concurrency_tests:OstrelTest orrel_concurrency_tests:QuelmTest
  orrel_concurrency_tests:ServiceManagerTest)

# The longest suites of whole-program runs, "<program>:<suite>:<seconds>":
# their CTest COST (their usual seconds in the release pass on two cores),
# so that in a fresh build folder, where ctest has no times of its own, they
# start before the short entries and none is left running alone at the end.
set(ARKWARDEN_LONG_TESTS
  game_whole_program_tests:FrontDoor:145 game_whole_program_tests:EveryLevel/CleanStart:136
  game_whole_program_tests:FiringRange:75 game_whole_program_tests:FrontDoorDevices:60
  game_mission_tests:Mission:426 game_mission_tests:Range:68 game_mission_tests:Campaign:298)

# The plays that only optimised code shows, labelled "release": the test
# command runs each entry once across its two passes, these in the release
# pass alone (GCC's optimised build, at a player's speed), every other one in
# the sanitizer pass alone, where memory faults show; the concurrency and soak
# suites run in both (scripts/test.sh; docs/testing.md, "Time on two cores").
# They are what timing, pacing and races decide: the runs of two or more
# programs (the matches, the lost peer and the host gone, the refused and the
# timed matches of the peers' processes, the link's peers), the headless pace
# and the end after a signal, measured by the clock and the processor time,
# and the recorded mission played at the machine's speed. Under the
# sanitizers the screenshots' run plays the recorded mission and a match of
# two programs through the menus to its results, the match soak a chain of
# matches over a disturbing network, the close tests end the program by a
# signal. Entries are "<program>:<suite>" for a GoogleTest program's suite,
# else a regular expression of add_test names.
set(ARKWARDEN_RELEASE_TESTS
  game_mission_tests:Mission
  "LoopbackMatch[.].*" MpPeers MpLinkPeers arkwarden_signal arkwarden_headless_pace)

# Run at the end of a folder with tests: every entry added there by add_test
# takes a core unless it is labelled "waits" (the GoogleTest programs'
# entries are made at ctest time and get theirs in ArkwardenTestSuites.cmake),
# and those of ARKWARDEN_RELEASE_TESTS are labelled "release".
function(ark_tests_take_cores)
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    get_test_property(${test} RESOURCE_GROUPS groups)
    if(NOT groups AND NOT "waits" IN_LIST labels)
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS cores:1)
    endif()
    foreach(entry IN LISTS ARKWARDEN_RELEASE_TESTS)
      if(NOT entry MATCHES ":" AND test MATCHES "^${entry}$")
        set_property(TEST ${test} APPEND PROPERTY LABELS release)
      endif()
    endforeach()
  endforeach()
endfunction()

function(ark_defer_test_cores)
  get_directory_property(deferred ARK_TEST_CORES_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY ARK_TEST_CORES_DEFERRED ON)
    cmake_language(DEFER CALL ark_tests_take_cores)
  endif()
endfunction()

# ark_add_tests(<name> SOURCES ... LIBS ... [INCLUDES ...] [LABELS ...] [ISOLATED <suite>...] [SEPARATE <file>...])
# One GoogleTest executable. Each test suite becomes one CTest entry, named
# after the suite, that runs the suite's tests in one process; each test of an
# ISOLATED suite is its own entry and process, "<Suite>.<Test>" (for tests that
# leave process-wide state behind). The entries are made when ctest runs, from
# the program's list of tests (cmake/ArkwardenTestSuites.cmake).
function(ark_add_tests name)
  if(NOT ARKWARDEN_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;INCLUDES;LABELS;ISOLATED;SEPARATE" ${ARGN})
  ark_group_test_sources(${name} grouped ${T_SOURCES} SEPARATE ${T_SEPARATE})
  add_executable(${name} ${grouped})
  ark_warnings(${name})
  if(ARKWARDEN_TEST_GROUP_SIZE GREATER 1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes the members of a group for headers and warns that their test
    # classes derive from fixtures in an anonymous namespace, which would
    # break if a header were included by two units. Each member is included
    # by exactly one group, so the fixtures stay private to their unit.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  ark_no_fuzz_coverage(${name})
  target_compile_options(${name} PRIVATE ${ARKWARDEN_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${T_INCLUDES})
  ark_fixed_address(${name})
  ark_defer_test_cores()
  set(waiting)
  foreach(entry IN LISTS ARKWARDEN_WAITING_TESTS)
    if(entry MATCHES "^${name}:(.+)$")
      list(APPEND waiting "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(release)
  foreach(entry IN LISTS ARKWARDEN_RELEASE_TESTS)
    if(entry MATCHES "^${name}:(.+)$")
      list(APPEND release "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(release)
    ark_label_target(release ${name})
  endif()
  set(long)
  foreach(entry IN LISTS ARKWARDEN_LONG_TESTS)
    if(entry MATCHES "^${name}:(.+):([0-9]+)$")
      list(APPEND long "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(definition "${CMAKE_CURRENT_BINARY_DIR}/${name}_ctest.cmake")
  file(GENERATE OUTPUT "${definition}" CONTENT
"set(ARK_TESTS_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(ARK_TESTS_NAME [==[${name}]==])
set(ARK_TESTS_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(ARK_TESTS_LABELS [==[${T_LABELS}]==])
set(ARK_TESTS_ISOLATED [==[${T_ISOLATED}]==])
set(ARK_TESTS_WAITING [==[${waiting}]==])
set(ARK_TESTS_RELEASE [==[${release}]==])
set(ARK_TESTS_COSTS [==[${long}]==])
set(ARK_TESTS_LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_entries]==])
set(ARK_TESTS_DEFINITION [==[${definition}]==])
include([==[${ARKWARDEN_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${definition}")
  foreach(label IN LISTS T_LABELS)
    ark_label_target(${label} ${name})
  endforeach()
endfunction()

# ark_add_fuzzer(<name> SOURCE <file> LIBS ... [SEEDS <folder>] [DICT <file>] [INCLUDES ...]
#                [RSS_LIMIT_MB <n>] [MALLOC_LIMIT_MB <n>])
# A libFuzzer target, built with clang only; CTest runs it for a short time over
# a copy of its seed folder, with its dictionary when it has one.
# The fuzz targets of one folder are linked into one program, <folder>_fuzzers
# (one link of the libraries instead of one per target): <name> is the object
# library of the target's source, whose entry point is renamed, and the
# program runs the target it is started as, through the link <name> beside it
# (build <folder>_fuzzers to run one by hand). LLVMFuzzerInitialize is renamed
# too; libFuzzer's other hooks (custom mutators) would act for every target of
# the program, so none of the targets defines them.
function(ark_add_fuzzer name)
  if(NOT ARKWARDEN_CAN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SOURCE;SEEDS;DICT;RSS_LIMIT_MB;MALLOC_LIMIT_MB" "LIBS;INCLUDES" ${ARGN})
  ark_fuzz_program(program)
  ark_defer_test_cores()
  string(MAKE_C_IDENTIFIER "${name}" id)
  add_library(${name} OBJECT ${F_SOURCE})
  ark_warnings(${name})
  target_include_directories(${name} PRIVATE ${F_INCLUDES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${name} PRIVATE
    LLVMFuzzerTestOneInput=ark_fuzz_run_${id} LLVMFuzzerInitialize=ark_fuzz_init_${id})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  get_directory_property(fuzzers ARK_FUZZERS)
  if(NOT fuzzers)
    cmake_language(DEFER CALL ark_link_fuzz_program)
  endif()
  set_property(DIRECTORY APPEND PROPERTY ARK_FUZZERS ${name})

  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
  set(seed_args "")
  if(F_SEEDS)
    set(seed_args "${F_SEEDS}")
  endif()
  # A target may hold its inputs to less memory than the default (a reader
  # whose allocations follow its input's size).
  if(NOT F_RSS_LIMIT_MB)
    set(F_RSS_LIMIT_MB 2048)
  endif()
  set(limit_args "-rss_limit_mb=${F_RSS_LIMIT_MB}")
  if(F_MALLOC_LIMIT_MB)
    list(APPEND limit_args "-malloc_limit_mb=${F_MALLOC_LIMIT_MB}")
  endif()
  set(dict_args "")
  if(F_DICT)
    set(dict_args "-dict=${F_DICT}")
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env
      $<TARGET_FILE_DIR:${program}>/${name} -max_total_time=${ARKWARDEN_FUZZ_SECONDS} ${limit_args}
      -timeout=10 -print_final_stats=1 ${dict_args} ${corpus} ${seed_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz
    FIXTURES_REQUIRED ${name}_corpus)
  add_test(NAME ${name}_corpus COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus})
  set_tests_properties(${name}_corpus PROPERTIES FIXTURES_SETUP ${name}_corpus)
endfunction()

# The name of the current folder's fuzz program.
function(ark_fuzz_program out)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  string(TOLOWER "${folder}_fuzzers" program)
  set(${out} ${program} PARENT_SCOPE)
endfunction()

# Run at the end of a folder with fuzz targets: links them into its program,
# with an entry point that picks the target by the name the program was started
# as, and makes the link for each name.
function(ark_link_fuzz_program)
  ark_fuzz_program(program)
  if(TARGET ${program})
    message(FATAL_ERROR "Two folders named like ${CMAKE_CURRENT_SOURCE_DIR} have fuzz targets: their programs would both be ${program}")
  endif()
  get_directory_property(fuzzers ARK_FUZZERS)
  set(declarations "")
  set(table "")
  foreach(name IN LISTS fuzzers)
    string(MAKE_C_IDENTIFIER "${name}" id)
    string(APPEND declarations
      "extern \"C\" int ark_fuzz_run_${id}(const std::uint8_t* data, std::size_t size);\n"
      "extern \"C\" __attribute__((weak)) int ark_fuzz_init_${id}(int* argc, char*** argv);\n")
    string(APPEND table "    {\"${name}\", ark_fuzz_run_${id}, ark_fuzz_init_${id}},\n")
  endforeach()
  set(entry "${CMAKE_CURRENT_BINARY_DIR}/${program}.cpp")
  file(CONFIGURE OUTPUT "${entry}" @ONLY CONTENT [=[
// Made by CMake (ark_link_fuzz_program): the fuzz targets of one folder in one
// program, which runs the one it is started as.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

@declarations@
namespace {

struct FuzzTarget
{
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
    int (*init)(int* argc, char*** argv);
};

const FuzzTarget kTargets[] = {
@table@};

const FuzzTarget* gChosen = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* started = (*argv)[0];
    if (const char* slash = std::strrchr(started, '/'))
        started = slash + 1;
    for (const FuzzTarget& target : kTargets)
        if (std::strcmp(target.name, started) == 0)
            gChosen = &target;
    if (gChosen == nullptr)
    {
        std::fprintf(stderr, "%s is none of this program's fuzz targets; start it through the link of one:\n", started);
        for (const FuzzTarget& target : kTargets)
            std::fprintf(stderr, "  %s\n", target.name);
        std::exit(2);
    }
    return gChosen->init != nullptr ? gChosen->init(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return gChosen->run(data, size);
}
]=])
  add_executable(${program} "${entry}")
  ark_warnings(${program})
  target_compile_options(${program} PRIVATE -fsanitize=fuzzer)
  target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  ark_fixed_address(${program})
  target_link_libraries(${program} PRIVATE ${fuzzers})
  foreach(name IN LISTS fuzzers)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:${program}> $<TARGET_FILE_DIR:${program}>/${name})
  endforeach()
endfunction()

# ark_add_bench(<name>_bench SOURCES ... LIBS ... [INCLUDES ...] [OWN_MAIN])
# A Google Benchmark program, built with the tests and run only by
# scripts/bench.sh (which runs every target named *_bench). A case labelled
# "peer=<other case>[,...]" is printed with its ratio to each. Every program
# runs its cases through benchsupport::RunBenchmarks (libs/brum/bench/RegisterCase.h:
# nine repetitions each, in random order): the shared BenchMain.cpp calls it, or,
# with OWN_MAIN, the program's own main does after registering its cases.
# The test command's sanitizer pass leaves them out: it never runs them, an
# instrumented benchmark measures nothing, and their instrumented links are
# nearly a fifth of that build. Its release pass compiles them (with GCC, warnings as
# errors; all_benchmarks is every one), and scripts/bench.sh builds and runs them in
# that same folder.
option(ARKWARDEN_BENCHMARKS "Build the benchmarks (with ARKWARDEN_TESTS)" ON)
function(ark_add_bench name)
  if(NOT ARKWARDEN_TESTS OR NOT ARKWARDEN_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "OWN_MAIN" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  find_package(benchmark REQUIRED)
  set(support ${PROJECT_SOURCE_DIR}/libs/brum/bench)
  if(NOT TARGET ark_bench_main)
    add_library(ark_bench_main STATIC ${support}/BenchMain.cpp)
    ark_warnings(ark_bench_main)
    ark_no_fuzz_coverage(ark_bench_main)
    target_link_libraries(ark_bench_main PRIVATE benchmark::benchmark)
  endif()
  add_executable(${name} ${B_SOURCES})
  ark_warnings(${name})
  ark_no_fuzz_coverage(${name})
  if(NOT TARGET all_benchmarks)
    add_custom_target(all_benchmarks)
  endif()
  add_dependencies(all_benchmarks ${name})
  if(NOT B_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ark_bench_main)
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${B_INCLUDES} ${support})
endfunction()

# Peer libraries that benchmarks compare against; never linked by the program
# or the tests. Sets ARKWARDEN_PEERS_FOUND and the imported target ark_peers.
function(ark_find_bench_peers)
  if(TARGET ark_peers)
    set(ARKWARDEN_PEERS_FOUND ON PARENT_SCOPE)
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ARK_PEERS QUIET IMPORTED_TARGET GLOBAL libzip expat pugixml)
  # minizip's include folder would hide libzip's <zip.h>: only its library is
  # taken, and its header is included as <minizip/unzip.h>.
  pkg_check_modules(ARK_MINIZIP QUIET minizip)
  if(ARK_PEERS_FOUND AND ARK_MINIZIP_FOUND)
    add_library(ark_peers INTERFACE IMPORTED GLOBAL)
    target_link_libraries(ark_peers INTERFACE PkgConfig::ARK_PEERS ${ARK_MINIZIP_LINK_LIBRARIES})
    set(ARKWARDEN_PEERS_FOUND ON PARENT_SCOPE)
  else()
    message(STATUS "Benchmark peers (libzip, minizip, expat, pugixml) not found: their benchmarks are left out")
    set(ARKWARDEN_PEERS_FOUND OFF PARENT_SCOPE)
  endif()
endfunction()
