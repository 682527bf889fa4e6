# Run by CTest (not by CMake's configure step) for each GoogleTest program that
# ark_add_tests declared: lists the program's tests and makes one CTest entry
# per test suite, "<Suite>", which runs the suite's tests in one process
# (--gtest_filter=<Suite>.*). The suites named in ARK_TESTS_ISOLATED get one
# entry, and so one process, per test, "<Suite>.<Test>", as every test had before.
#
# Why suites: a sanitizer build spends about half a second starting a test
# program and checking it for leaks at its end, longer than most tests take; a
# process per suite keeps that cost per suite. A suite whose tests must not
# share a process (they leave process-wide state behind that a later test of
# the suite would see) is named ISOLATED in its ark_add_tests.
#
# ARKWARDEN_TEST_ISOLATION=test in the environment of ctest makes every test
# its own entry and process (to find a test that depends on an earlier one).
#
# Input variables, set by the file ark_add_tests generates:
#   ARK_TESTS_PROGRAM     the test program
#   ARK_TESTS_NAME        its target name
#   ARK_TESTS_DIR         working directory of the tests
#   ARK_TESTS_LABELS      CTest labels of every entry
#   ARK_TESTS_ISOLATED    suites whose tests each get their own process
#   ARK_TESTS_WAITING     suites that mostly wait: labelled "waits", they take
#                         no core (ArkwardenBuild.cmake, ARKWARDEN_WAITING_TESTS)
#   ARK_TESTS_RELEASE     suites run in the release pass alone: labelled
#                         "release" (ArkwardenBuild.cmake, ARKWARDEN_RELEASE_TESTS)
#   ARK_TESTS_COSTS       suite, seconds, ...: the COST of those suites' entries
#   ARK_TESTS_LIST_FILE   where the entries are kept between runs (without .cmake)
#   ARK_TESTS_DEFINITION  the generated file that set these (newer: list again)

set(_ark_mode suite)
if("$ENV{ARKWARDEN_TEST_ISOLATION}" STREQUAL "test")
  set(_ark_mode test)
endif()
set(_ark_list_file "${ARK_TESTS_LIST_FILE}_${_ark_mode}.cmake")

if(NOT EXISTS "${ARK_TESTS_PROGRAM}")
  # Like GoogleTest's own discovery: a program that is not built is a failure.
  add_test("${ARK_TESTS_NAME}_NOT_BUILT" "${ARK_TESTS_NAME}_NOT_BUILT")
elseif("${ARK_TESTS_PROGRAM}" IS_NEWER_THAN "${_ark_list_file}"
    OR "${ARK_TESTS_DEFINITION}" IS_NEWER_THAN "${_ark_list_file}"
    OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${_ark_list_file}")
  execute_process(
    COMMAND "${ARK_TESTS_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${ARK_TESTS_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE _ark_output
    ERROR_VARIABLE _ark_errors
    RESULT_VARIABLE _ark_result)
  if(NOT _ark_result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ARK_TESTS_PROGRAM} failed (${_ark_result}):\n${_ark_output}\n${_ark_errors}")
  endif()

  # Bracket arguments keep names and paths as they are in the written file.
  set(_ark_program "[==[${ARK_TESTS_PROGRAM}]==]")
  set(_ark_properties "WORKING_DIRECTORY [==[${ARK_TESTS_DIR}]==]")
  if(ARK_TESTS_LABELS)
    string(APPEND _ark_properties " LABELS [==[${ARK_TESTS_LABELS}]==]")
  endif()
  # A waiting suite's entries: its labels and "waits", and no core.
  set(_ark_waiting_labels ${ARK_TESTS_LABELS} waits)
  set(_ark_waiting_properties "WORKING_DIRECTORY [==[${ARK_TESTS_DIR}]==] LABELS [==[${_ark_waiting_labels}]==]")
  string(APPEND _ark_properties " RESOURCE_GROUPS cores:1")
  # A suite of whole-program runs plays minutes of frames; on a machine busy
  # with other work it may take several times as long, and it waits for the
  # states it needs rather than for the clock: its deadline is generous.
  if(ARK_TESTS_LABELS MATCHES "(^|;)process(;|$)")
    string(APPEND _ark_properties " TIMEOUT 1800")
    string(APPEND _ark_waiting_properties " TIMEOUT 1800")
  endif()
  set(_ark_text "")
  set(_ark_suite "")
  string(REPLACE "\n" ";" _ark_lines "${_ark_output}")
  foreach(_ark_line IN LISTS _ark_lines)
    if(_ark_line MATCHES "^([^ #]+)\\.( +#.*)?$")
      # "Suite." or "Prefix/Suite/0.  # TypeParam = ..."
      set(_ark_suite "${CMAKE_MATCH_1}")
      set(_ark_whole_suite OFF)
      set(_ark_suite_properties "${_ark_properties}")
      set(_ark_suite_labels ${ARK_TESTS_LABELS})
      list(FIND ARK_TESTS_WAITING "${_ark_suite}" _ark_waits)
      if(NOT _ark_waits EQUAL -1)
        set(_ark_suite_properties "${_ark_waiting_properties}")
        set(_ark_suite_labels ${_ark_waiting_labels})
      endif()
      list(FIND ARK_TESTS_RELEASE "${_ark_suite}" _ark_release)
      if(NOT _ark_release EQUAL -1)
        list(APPEND _ark_suite_labels release)
        string(APPEND _ark_suite_properties " LABELS [==[${_ark_suite_labels}]==]")
      endif()
      list(FIND ARK_TESTS_COSTS "${_ark_suite}" _ark_cost)
      if(NOT _ark_cost EQUAL -1)
        math(EXPR _ark_cost "${_ark_cost} + 1")
        list(GET ARK_TESTS_COSTS ${_ark_cost} _ark_cost)
        string(APPEND _ark_suite_properties " COST ${_ark_cost}")
      endif()
      if(_ark_mode STREQUAL "suite" AND NOT _ark_suite MATCHES "^DISABLED_")
        list(FIND ARK_TESTS_ISOLATED "${_ark_suite}" _ark_found)
        if(_ark_found EQUAL -1)
          set(_ark_whole_suite ON)
          string(APPEND _ark_text
            "add_test([==[${_ark_suite}]==] ${_ark_program} [==[--gtest_filter=${_ark_suite}.*]==])\n"
            "set_tests_properties([==[${_ark_suite}]==] PROPERTIES ${_ark_suite_properties})\n")
        endif()
      endif()
    elseif(_ark_line MATCHES "^  ([^ #]+)" AND NOT _ark_suite STREQUAL "" AND NOT _ark_whole_suite)
      # "  Test" or "  Test/1  # GetParam() = ...": a test of its own.
      set(_ark_test "${_ark_suite}.${CMAKE_MATCH_1}")
      string(APPEND _ark_text
        "add_test([==[${_ark_test}]==] ${_ark_program} [==[--gtest_filter=${_ark_test}]==])\n"
        "set_tests_properties([==[${_ark_test}]==] PROPERTIES ${_ark_suite_properties})\n")
      if(_ark_test MATCHES "(^|\\.)DISABLED_")
        string(APPEND _ark_text "set_tests_properties([==[${_ark_test}]==] PROPERTIES DISABLED TRUE)\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${_ark_list_file}" "${_ark_text}")
endif()

if(EXISTS "${ARK_TESTS_PROGRAM}")
  include("${_ark_list_file}")
endif()
