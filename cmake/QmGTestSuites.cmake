# Run as a script (cmake -P) after a test program is linked: lists the program's
# GoogleTest tests and writes a CTest file with one entry per test suite, named
# "Suite.*" (the filter it runs), or one per test, named "Suite.Test", when EACH_TEST is
# set. With GROUP_SUITES, suites that COSTS_FILE does not name as taking a second or more
# share an entry a few at a time, named by their joined filter ("A.*:B.*:C.*"): starting
# and ending a sanitized program costs a third of a second of processor time, more than
# most suites take. Every entry writes GoogleTest's XML report of its tests into XML_DIR,
# from which scripts/test.sh counts and names the tests that passed, failed or were
# skipped.
#
# CONFIG (-D) names a file that qm_test wrote, setting PROGRAM, NAME (the target's name),
# CTEST_FILE, XML_DIR, WORKING_DIR, EACH_TEST (ON or OFF), GROUP_SUITES (ON or OFF),
# COSTS_FILE (lines "entry runs seconds", as CTest keeps them), TIMEOUT (seconds per
# test, 0 for the runner's bound), RUNNER_TIMEOUT (the runner's bound per test, which
# CTest would give a whole suite) and ENVIRONMENT (a list).
cmake_minimum_required(VERSION 3.25)
include("${CONFIG}")

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT 60
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# The listing: "Suite." lines, each followed by "  Test" lines; typed and value-
# parameterised names carry a "  # TypeParam = ..." or "  # GetParam() = ..." comment.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_of_${suite} "")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    list(APPEND tests_of_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

function(quoted out value)
  set(eq "=")
  while(value MATCHES "]${eq}]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${value}]${eq}]" PARENT_SCOPE)
endfunction()

set(script "")
set(count 0)
quoted(program "${PROGRAM}")
quoted(workdir "${WORKING_DIR}")
quoted(environment "${ENVIRONMENT}")
# add_entry(name filter tests): one CTest entry running the tests that filter selects.
function(add_entry name filter tests)
  quoted(qname "${name}")
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" xml_name "${name}")
  if(name MATCHES ":")
    # A group: its first suite names its report.
    string(REGEX REPLACE ":.*" "" first "${name}")
    string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" xml_name "${first}_and_more")
  endif()
  quoted(qfilter "--gtest_filter=${filter}")
  quoted(qxml "--gtest_output=xml:${XML_DIR}/${NAME}.${xml_name}.xml")
  string(APPEND script "add_test(${qname} ${program} ${qfilter} ${qxml})\n")
  set(props "WORKING_DIRECTORY ${workdir}")
  if(ENVIRONMENT)
    string(APPEND props " ENVIRONMENT ${environment}")
  endif()
  # A test that skips itself passes here, as a suite's skipped tests do: the test command's
  # count names each with its reason. (CTest's skip by a line of output would take a test
  # whose process then failed, a leak found at its end, for skipped and the run for green.)
  # The bound of each test, summed over the tests that share the process; a program
  # without a bound of its own has the runner's for each of its tests.
  set(bound ${TIMEOUT})
  if(NOT bound GREATER 0 AND NOT EACH_TEST)
    set(bound ${RUNNER_TIMEOUT})
  endif()
  if(bound GREATER 0)
    math(EXPR limit "${bound} * ${tests}")
    string(APPEND props " TIMEOUT ${limit}")
  endif()
  string(APPEND script "set_tests_properties(${qname} PROPERTIES ${props})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# The suites known to take a second or more run alone, so that the longest start first.
set(slow_suites "")
if(GROUP_SUITES AND EXISTS "${COSTS_FILE}")
  file(STRINGS "${COSTS_FILE}" cost_lines)
  foreach(line IN LISTS cost_lines)
    if(line MATCHES "^([^ :]+)\\.\\* [0-9]+ ([0-9]+)")
      if(CMAKE_MATCH_2 GREATER_EQUAL 1)
        list(APPEND slow_suites "${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
endif()

# A group holds at most this many suites and tests, and a name CTest's lines can show.
set(group_suites 8)
set(group_tests 60)
set(group_name 100)
set(group_filter "")
set(group_size 0)
set(group_count 0)
function(flush_group)
  if(group_size GREATER 0)
    add_entry("${group_filter}" "${group_filter}" ${group_count})
  endif()
  set(group_filter "" PARENT_SCOPE)
  set(group_size 0 PARENT_SCOPE)
  set(group_count 0 PARENT_SCOPE)
  set(script "${script}" PARENT_SCOPE)
endfunction()

foreach(suite IN LISTS suites)
  list(LENGTH tests_of_${suite} n)
  math(EXPR count "${count} + ${n}")
  if(EACH_TEST)
    foreach(test IN LISTS tests_of_${suite})
      add_entry("${suite}.${test}" "${suite}.${test}" 1)
    endforeach()
  elseif(NOT GROUP_SUITES OR suite IN_LIST slow_suites)
    add_entry("${suite}.*" "${suite}.*" ${n})
  else()
    math(EXPR after "${group_count} + ${n}")
    string(LENGTH "${group_filter}:${suite}.*" name_length)
    if(group_size GREATER_EQUAL group_suites OR
       (group_size GREATER 0 AND (after GREATER group_tests OR name_length GREATER group_name)))
      flush_group()
    endif()
    if(group_size GREATER 0)
      string(APPEND group_filter ":")
    endif()
    string(APPEND group_filter "${suite}.*")
    math(EXPR group_size "${group_size} + 1")
    math(EXPR group_count "${group_count} + ${n}")
  endif()
endforeach()
flush_group()
file(WRITE "${CTEST_FILE}" "# ${count} tests of ${PROGRAM}\n${script}")
