# Compiler settings shared by every target of the project, and the helpers that
# declare libraries, tests and fuzz targets the same way everywhere.

find_program(ARKWARDEN_CCACHE ccache)
if(ARKWARDEN_CCACHE)
  # A clone in another folder (CI's fresh clone beside a developer's checkout)
  # is served from the same cache: paths under the checkout are hashed relative
  # to it, and the build folder is left out of the hash. The cache itself stays
  # ccache's default, per user.
  set(ARKWARDEN_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${ARKWARDEN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${ARKWARDEN_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ARKWARDEN_COMPILER_LAUNCHER})
endif()

# lld links the large instrumented test programs several times faster than the
# default linker, and linking is most of a build whose objects come from ccache.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(ARKWARDEN_LLD ld.lld)
  if(ARKWARDEN_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

find_package(Threads REQUIRED)

# Exact single-precision results must not change through fused multiply-adds.
add_compile_options(-ffp-contract=off)

if(ARKWARDEN_SANITIZE)
  add_compile_options(-fsanitize=${ARKWARDEN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ARKWARDEN_SANITIZE})
endif()

# The benchmark build turns the fuzz targets off: their coverage hooks would
# distort the figures and need a sanitizer runtime to link.
option(ARKWARDEN_FUZZ "Build the fuzz targets (clang only)" ON)
set(ARKWARDEN_CAN_FUZZ OFF)
if(ARKWARDEN_FUZZ AND ARKWARDEN_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT ARKWARDEN_SANITIZE STREQUAL "thread")
  set(ARKWARDEN_CAN_FUZZ ON)
  # Coverage for the fuzz targets in the code they exercise.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings for our own code only; third-party headers come in as system includes.
function(ark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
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

# ark_add_tests(<name> SOURCES ... LIBS ... [INCLUDES ...] [LABELS ...])
# One GoogleTest executable; each test becomes its own CTest entry.
function(ark_add_tests name)
  if(NOT ARKWARDEN_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;INCLUDES;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  ark_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${T_INCLUDES})
  ark_fixed_address(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}")
  foreach(label IN LISTS T_LABELS)
    ark_label_target(${label} ${name})
  endforeach()
endfunction()

# ark_add_fuzzer(<name> SOURCE <file> LIBS ... [SEEDS <folder>] [DICT <file>] [INCLUDES ...])
# A libFuzzer target, built with clang only; CTest runs it for a short time over
# a copy of its seed folder, with its dictionary when it has one.
function(ark_add_fuzzer name)
  if(NOT ARKWARDEN_CAN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SOURCE;SEEDS;DICT" "LIBS;INCLUDES" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  ark_warnings(${name})
  target_include_directories(${name} PRIVATE ${F_INCLUDES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  ark_fixed_address(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
  set(seed_args "")
  if(F_SEEDS)
    set(seed_args "${F_SEEDS}")
  endif()
  set(dict_args "")
  if(F_DICT)
    set(dict_args "-dict=${F_DICT}")
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env
      $<TARGET_FILE:${name}> -max_total_time=${ARKWARDEN_FUZZ_SECONDS} -rss_limit_mb=2048
      -timeout=10 -print_final_stats=1 ${dict_args} ${corpus} ${seed_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz
    FIXTURES_REQUIRED ${name}_corpus)
  add_test(NAME ${name}_corpus COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus})
  set_tests_properties(${name}_corpus PROPERTIES FIXTURES_SETUP ${name}_corpus)
endfunction()

# ark_add_bench(<name>_bench SOURCES ... LIBS ... [INCLUDES ...])
# A Google Benchmark program, built with the tests and run only by
# scripts/bench.sh (which runs every target named *_bench). A case labelled
# "peer=<other case>[,...]" is printed with its ratio to each.
function(ark_add_bench name)
  if(NOT ARKWARDEN_TESTS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  ark_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${B_INCLUDES})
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
