# Common settings of every target of the system.
#
# All code is compiled with the execution character set CP932, so that a literal such
# as "ロード" holds the same bytes at run time as in the original's files. TRANSLIT lets
# the standard library's few literals outside CP932 (the micro sign of <chrono>) through.

# -Wmissing-format-attribute and -Wunused-const-variable=1 make GCC refuse what clang's
# -Wformat-nonliteral and unused-constant warnings refuse in the fuzzing build (a format
# passed on without a format attribute; a constant of a source file that nothing uses).
set(QM_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wcast-align -Wunused -Woverloaded-virtual -Wformat=2 -Wmissing-format-attribute
    -Wunused-const-variable=1)
# GCC's optimiser (-O2, the optimised builds) takes the short-string buffer of libstdc++'s
# std::string for an array that a copy overruns, and reports -Warray-bounds,
# -Wstringop-overflow and -Wrestrict inside the standard library for a plain sum of strings
# (GCC bug 109299, mended in later libstdc++; GCC 12 stopped every optimised build on a
# test's path joined with "+"). In the optimised builds these three are shown and do not stop
# the build; every other warning is an error there as everywhere. The test build (-Og and
# -O0) keeps them errors, and AddressSanitizer finds a real overrun as the tests run.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  list(APPEND QM_WARNINGS -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict)
endif()

function(qm_setup_target target)
  if(QM_FUZZ)
    # clang has no CP932 execution charset: in the fuzzing build message texts keep their
    # UTF-8 bytes, which changes nothing a reader does with a file.
    # -Wshadow=local and -Wunused-const-variable=1 are GCC's spellings.
    set(warnings ${QM_WARNINGS})
    list(TRANSFORM warnings REPLACE "^-Wshadow=local$" "-Wshadow-uncaptured-local")
    list(TRANSFORM warnings REPLACE "^-Wunused-const-variable=1$" "-Wunused-const-variable")
    target_compile_options(${target} PRIVATE ${warnings} -Werror -fsanitize=fuzzer-no-link,address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${QM_WARNINGS} -Werror -fexec-charset=CP932//TRANSLIT)
  if(QM_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                           -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# qm_setup_test_code(target): a test program's own code is built at -O0 in the sanitizer
# build (the code under test keeps that build's -Og): optimising the long test bodies that
# GoogleTest's macros make costs a quarter more compile time, and a test's time goes to
# the code under test.
function(qm_setup_test_code target)
  if(QM_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# qm_library(name SOURCES... [DEPS ...] [OWN_HEADERS]): a static library of one folder.
# OWN_HEADERS: compiled with options of its own that the libraries' shared precompiled
# header was not built with (a package's feature macros, position independent code), it
# parses its headers itself.
function(qm_library name)
  cmake_parse_arguments(ARG "OWN_HEADERS" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A folder whose first source is not written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qm_setup_target(${name})
  qm_unity_library(${name})
  if(TARGET qm_lib_pch AND NOT ARG_OWN_HEADERS)
    target_precompile_headers(${name} REUSE_FROM qm_lib_pch)
  endif()
endfunction()

# qm_pch_holder(name HEADERS...): an object library whose only job is to hold a
# precompiled header of the headers named, built with the options of the targets that
# reuse it (REUSE_FROM); it starts with qm_setup_target's, and a caller changes them as
# its users' differ.
function(qm_pch_holder name)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp
       CONTENT "// Holds a precompiled header (${name}).\n")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  qm_setup_target(${name})
endfunction()

# qm_lib_pch(): in the unity builds, the libraries share one precompiled header of the
# standard headers they use most, which are three quarters of what a unit parses. It is
# built with the libraries' own options (the tests' header is built at -O0, see
# qm_setup_test_code). The Release and fuzzing builds compile without it, so a source that
# leaves out an include it needs still fails there.
function(qm_lib_pch)
  if(NOT QM_UNITY_LIBRARIES)
    return()
  endif()
  qm_pch_holder(qm_lib_pch <algorithm> <atomic> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
                <mutex> <string> <vector>)
endfunction()

# qm_compile_alone(files...): sources that a unity-built library compiles on their own, as
# names local to them clash with another file's of the same library (or, like Xlib's
# headers, they define macros and types that others' names collide with).
function(qm_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# qm_unity_library(target): in a build with QM_UNITY_LIBRARIES, the library's sources are
# compiled QM_UNITY_BATCH at a time as one unit (0: the whole library as one), which
# parses each header once per unit instead of once per source. The units are cut in the
# order of the source list, so a new file moves others into other units: names local to
# a file (static functions, unnamed namespaces, macros) must not clash with those of any
# other file of the same library. A build with QM_UNITY_BATCH=0 shows every clash at once.
function(qm_unity_library target)
  if(QM_UNITY_LIBRARIES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${QM_UNITY_BATCH})
  endif()
endfunction()

set(QM_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QmGTestSuites.cmake)
# The bound the test command gives each test that has none of its own (ctest --timeout in
# scripts/test.sh).
set(QM_TEST_TIMEOUT 300)
# A test program's sources are compiled this many at a time as one unit. Each unit emits
# its own copy of every inline function it uses and loads the tests' precompiled header,
# so 16 costs an eighth less processor time than 8 for the whole build, which is what
# counts on two cores. Every machine's test command builds this one grouping
# (scripts/test.sh), so the CI builds whatever a developer's machine builds: names local
# to two test files of one program that clash in a unit are seen there at once.
set(QM_TEST_UNITY_BATCH 16 CACHE STRING "Test sources compiled as one unit")
option(QM_GROUP_SUITES "Run a few quick GoogleTest suites of a program in one CTest entry" ON)

# qm_test(name SOURCES ... DEPS ... [TIMEOUT seconds]): a GoogleTest program, registered
# with CTest after each link (cmake/QmGTestSuites.cmake). Each test suite runs in one
# process of its own, an entry named "Suite.*": starting a sanitized program costs more
# than most tests. A program that works on an X display (one that links Xlib, or whose
# name says xvfb) runs each test in a process of its own instead, an entry "Suite.Test",
# as each starts and ends a display server or a whole program. TIMEOUT bounds each test
# (tests that run whole programs carry one of their own, below the runner's); an entry of
# a suite gets the sum of its tests' bounds.
# The programs (executable targets) that a folder of the build adds; with RECURSE, those of
# the folders below it too.
function(qm_programs_of dir out)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  if(ARG_RECURSE)
    get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    foreach(subdir ${subdirs})
      qm_programs_of(${subdir} more RECURSE)
      list(APPEND found ${more})
    endforeach()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qm_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()  # a test folder whose first test is not written yet
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QM_TEST_UNITY_BATCH})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  qm_setup_target(${name})
  if(TARGET qm_test_pch)
    target_precompile_headers(${name} REUSE_FROM qm_test_pch)
  endif()
  qm_setup_test_code(${name})

  set(each_test OFF)
  if(name MATCHES "xvfb" OR "X11::X11" IN_LIST ARG_DEPS OR "X11::Xtst" IN_LIST ARG_DEPS)
    set(each_test ON)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 0)
  endif()
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_config.cmake)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${config} CONTENT "set(PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(NAME ${name})
set(CTEST_FILE [==[${ctest_file}]==])
set(XML_DIR [==[${PROJECT_BINARY_DIR}/gtest-results]==])
set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(EACH_TEST ${each_test})
set(GROUP_SUITES ${QM_GROUP_SUITES})
set(COSTS_FILE [==[${PROJECT_SOURCE_DIR}/tests/test-costs.txt]==])
set(TIMEOUT ${ARG_TIMEOUT})
set(RUNNER_TIMEOUT ${QM_TEST_TIMEOUT})
set(ENVIRONMENT [==[QM_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}/tests]==])
")
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -D CONFIG=${config} -P ${QM_GTEST_SUITES_SCRIPT}
                     BYPRODUCTS ${ctest_file} VERBATIM)
  file(WRITE ${include_file} "if(EXISTS [==[${ctest_file}]==])
  include([==[${ctest_file}]==])
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/QmResources.cmake)
