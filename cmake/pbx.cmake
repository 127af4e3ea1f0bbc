# Shared compile settings and the helpers that every folder's CMakeLists.txt uses.

# -Werror only where asked (scripts/test, the project's own runs): a user's build
# with another compiler release should not stop on a new warning.
set(PBX_WARNINGS -Wall -Wextra)
if(PBX_WERROR)
  list(APPEND PBX_WARNINGS -Werror)
endif()
# Test, fuzz and bench programs use std::string everywhere; g++ 12 warns falsely
# (-Wrestrict, -Warray-bounds, -Wstringop-overflow) inside <string> where it inlines std::string's
# operator+ with optimization (GCC bugs 105329 and 105651). Tests assign objects
# to themselves on purpose, which clang warns about.
set(PBX_TEST_WARNINGS ${PBX_WARNINGS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND PBX_TEST_WARNINGS -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND PBX_TEST_WARNINGS -Wno-self-assign-overloaded)
endif()

set(PBX_DEFINES "")
set(PBX_SAN_COMPILE "")
set(PBX_SAN_LINK "")
if(PBX_FUZZ)
  # One clang tree serves the fuzz programs and the ASan+UBSan run of the tests:
  # all code carries libFuzzer's coverage hooks, which do nothing in a program
  # without libFuzzer; only the fuzz programs link libFuzzer (fuzz/CMakeLists.txt).
  list(APPEND PBX_SAN_COMPILE -fsanitize=fuzzer-no-link,address,undefined)
  list(APPEND PBX_SAN_LINK -fsanitize=address,undefined)
elseif(PBX_SANITIZE)
  list(APPEND PBX_SAN_COMPILE -fsanitize=address,undefined)
  list(APPEND PBX_SAN_LINK -fsanitize=address,undefined)
endif()
if(PBX_FUZZ OR PBX_SANITIZE)
  list(APPEND PBX_SAN_COMPILE -fno-sanitize-recover=undefined)
  # The ASan tree's programs start some thousands of times in a test run
  # (each test program, each daemon a test starts): linked at a fixed
  # address they skip the loader's relocation of their large tables, about a
  # tenth of a test program's start and exit.
  list(APPEND PBX_SAN_LINK $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(PBX_TSAN)
  list(APPEND PBX_SAN_COMPILE -fsanitize=thread)
  list(APPEND PBX_SAN_LINK -fsanitize=thread)
endif()
if(PBX_SAN_COMPILE)
  list(APPEND PBX_SAN_COMPILE -fno-omit-frame-pointer)
  list(APPEND PBX_DEFINES PBX_BLOCK_FORWARD=1)
  # Sanitizer builds compile at -O1 with line tables only: about half the
  # compile time of -O2 -g, and reports still name file and line.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(line_tables -gline-tables-only)
  else()
    set(line_tables -g1)
  endif()
  list(APPEND PBX_SAN_COMPILE $<$<NOT:$<CONFIG:Debug>>:-O1> ${line_tables})
endif()

# The lock checks at the entry points (runtime/lock_check.h): on in the
# sanitizer trees, where every test runs, and in Debug; Release has none.
if(PBX_SAN_COMPILE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(lock_checks_default ON)
else()
  set(lock_checks_default OFF)
endif()
option(PBX_LOCK_CHECKS "Check that the callers of the entry points hold the big lock their header names"
       ${lock_checks_default})
# A generated header, not a compile definition: switching the option
# recompiles only the files that include runtime/lock_check.h.
if(PBX_LOCK_CHECKS)
  set(PBX_LOCK_CHECKS_LINE "#define PBX_LOCK_CHECKS 1")
else()
  set(PBX_LOCK_CHECKS_LINE "// PBX_LOCK_CHECKS is off in this build.")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/lock_checks_config.h.in
               ${CMAKE_BINARY_DIR}/generated/runtime/lock_checks_config.h)
include_directories(${CMAKE_BINARY_DIR}/generated)

add_compile_options(${PBX_SAN_COMPILE})
add_link_options(${PBX_SAN_LINK})
# lld links the many test and fuzz programs (each of them carries most of the
# product's libraries) in a fraction of the time of the default linker.
if(PBX_LLD)
  find_program(PBX_LLD_PROGRAM ld.lld)
  if(PBX_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
add_compile_definitions(${PBX_DEFINES})

# pbx_write_units(<target> <groups> source...): the target compiles as unity
# builds: one unit file per group (groups: one name per source, "-" for a
# file that compiles alone), written under the build folder, that includes
# the group's files by their path in the source tree. CMake's own unity files
# include them by absolute path, so their text differs from clone to clone
# and ccache's direct mode never finds a unit compiled in another clone; with
# these it does, and the grouped files stay in the target uncompiled.
function(pbx_write_units target groups)
  # Types in anonymous namespaces are fine in one file, and a unit only
  # gathers such files; g++ warns as it would for a header.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set(names "")
  set(index 0)
  foreach(src IN LISTS ARGN)
    list(GET groups ${index} group)
    math(EXPR index "${index} + 1")
    if(group STREQUAL "-")
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(NOT group IN_LIST names)
      list(APPEND names ${group})
      set(text_${group} "// Generated by CMake (cmake/pbx.cmake): a compile unit of ${target}.\n")
    endif()
    string(APPEND text_${group} "#include \"${rel}\"\n")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  foreach(group IN LISTS names)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_units/unit_${group}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text_${group}}" @ONLY)
    target_sources(${target} PRIVATE ${unit})
  endforeach()
endfunction()

# pbx_unity(<target> <list of paths compiled alone> source...): eight files to
# a unit, so the standard, GoogleTest and project headers are parsed once per
# unit instead of once per file. Files of one unit share one translation
# unit: a file-local name (anonymous namespace or static) defined by two files
# of a target, or one that hides a name of a header another file of the unit
# includes, breaks the unit; such a file is listed and compiles alone.
function(pbx_unity target alone)
  set(groups "")
  set(index 0)
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST ${alone})
      list(APPEND groups "-")
    else()
      math(EXPR group "${index} / 8")
      math(EXPR index "${index} + 1")
      list(APPEND groups ${group})
    endif()
  endforeach()
  pbx_write_units(${target} "${groups}" ${ARGN})
endfunction()

# pbx_product_unity(<target> source...): the product library compiles as
# unity builds, eight files to a unit in their order, like pbx_unity, but the
# files of cmake/product_not_unity.txt go by their lines there: the files of
# one line share a unit of their own (they parse together, though each
# clashes with some neighbour outside the line), a file alone on its line
# compiles alone. A file compiled alone costs nearly what a unit of eight
# does, for most of it is the headers.
function(pbx_product_unity target)
  set(groups "")
  set(index 0)
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(DEFINED "PBX_PRODUCT_GROUP_${rel}")
      set(group "${PBX_PRODUCT_GROUP_${rel}}")
    else()
      math(EXPR group "${index} / 8")
      math(EXPR index "${index} + 1")
    endif()
    if("${group}" STREQUAL "")
      set(group "-")
    endif()
    list(APPEND groups ${group})
  endforeach()
  pbx_write_units(${target} "${groups}" ${ARGN})
endfunction()

# The product libraries compile as unity builds (PBX_UNITY): most of a file's
# compile time is the headers it includes, and a unit of eight parses them
# once; under ASan+UBSan that halves the compile time, in g++'s Release tree it
# takes 57% of the CPU. The tree of scripts/run and the g++ tree of
# scripts/test compile the same units, so the one checks what the other
# builds. -DPBX_UNITY=OFF compiles one file at a time, which also checks that
# each file includes what it uses. Files that cannot share a unit:
# cmake/product_not_unity.txt.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/product_not_unity.txt product_not_unity_lines REGEX "^[a-z]")
# PBX_PRODUCT_GROUP_<path>: the unit of a listed file, "" for one compiled alone.
set(line_number 0)
foreach(line IN LISTS product_not_unity_lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE " +" ";" line_files "${line}")
  list(LENGTH line_files line_length)
  foreach(path IN LISTS line_files)
    if(line_length GREATER 1)
      set("PBX_PRODUCT_GROUP_${path}" "apart_${line_number}")
    else()
      set("PBX_PRODUCT_GROUP_${path}" "")
    endif()
  endforeach()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/product_not_unity.txt)

# pbx_library(<folder> [DEPENDS lib...]): one static library of every .cpp in the folder.
function(pbx_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PBX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  if(PBX_UNITY)
    pbx_product_unity(${name} ${sources})
  endif()
endfunction()

# Test programs compile without optimization: their own code is glue around
# GoogleTest, compiling it is most of the build, and -O0 takes about half the
# time of -O1 on it; the libraries they test keep the build type's
# optimization. They share one precompiled header of GoogleTest and the
# standard headers most of them use (PBX_TEST_PCH). The source and program
# folders reach them through pbx_test_paths (tests/common/test_paths.h), so
# that their objects do not depend on where the clone lies.
function(pbx_test_settings target)
  if(NOT TARGET pbx_test_paths)
    set(paths ${CMAKE_BINARY_DIR}/pbx_test_paths.cpp)
    file(CONFIGURE OUTPUT ${paths} CONTENT
         "// Generated by CMake: see tests/common/test_paths.h.\n\
extern const char pbx_test_source_dir[] = \"${CMAKE_SOURCE_DIR}\";\n\
extern const char pbx_test_bin_dir[] = \"${CMAKE_RUNTIME_OUTPUT_DIRECTORY}\";\n")
    add_library(pbx_test_paths STATIC ${paths})
  endif()
  target_compile_options(${target} PRIVATE ${PBX_TEST_WARNINGS} -O0)
  target_link_libraries(${target} PRIVATE GTest::gtest Threads::Threads pbx_test_paths)
  pbx_test_uninstrumented(${target})
endfunction()

# pbx_test_uninstrumented(<target>): in the ASan+UBSan tree the test files
# themselves compile without the sanitizers' instrumentation, which is about
# a third of their compile time at -O0 (and the test files are most of the
# tree's compiling). The product libraries they link, the daemon they start
# and the fuzz programs keep it, and the program still links the sanitizers'
# runtime: its allocator, leak check and the checks of the instrumented
# product code watch every test process. The ThreadSanitizer tree keeps it in
# the tests, whose threads share data with the code under test.
function(pbx_test_uninstrumented target)
  if(NOT (PBX_FUZZ OR PBX_SANITIZE))
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    return()
  endif()
  list(FILTER options EXCLUDE REGEX "^-f(no-)?sanitize")
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  # What the instrumentation would have told the test (tests/load skips its
  # memory figure under ASan).
  target_compile_definitions(${target} PRIVATE PBX_SANITIZER_TREE=1)
endfunction()

function(pbx_test_pch target)
  if(NOT PBX_TEST_PCH)
    return()
  endif()
  if(NOT TARGET pbx_test_pch)
    set(empty ${CMAKE_BINARY_DIR}/pbx_test_pch.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "")
    add_library(pbx_test_pch OBJECT ${empty})
    pbx_test_settings(pbx_test_pch)
    # GoogleTest and the standard and system headers that many test files
    # include: with these the units compile in about 80 % of their time
    # without the header (doc/build.md).
    target_precompile_headers(pbx_test_pch PRIVATE <gtest/gtest.h> <string> <string_view> <vector>
                              <map> <set> <memory> <optional> <functional> <algorithm> <chrono>
                              <thread> <atomic> <mutex> <condition_variable> <regex> <filesystem>
                              <fstream> <sstream> <iostream> <cstring> <cstdio> <cstdlib>
                              <unistd.h> <poll.h> <sys/stat.h> <sys/socket.h> <netinet/in.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM pbx_test_pch)
endfunction()

set(PBX_TEST_LINE "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")

# pbx_tests_selected(<out> <out has tests> source...): the sources to build. With
# PBX_TEST_FILTER set (the TSan build), only files with a test whose name
# matches it, plus the helper sources that hold no test; without, all of them.
function(pbx_tests_selected out out_has_tests)
  set(kept "")
  set(has_tests FALSE)
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} tests REGEX "${PBX_TEST_LINE}")
    if(tests AND PBX_TEST_FILTER)
      list(FILTER tests INCLUDE REGEX "${PBX_TEST_FILTER}")
      if(NOT tests)
        continue()
      endif()
    endif()
    if(tests)
      set(has_tests TRUE)
    endif()
    list(APPEND kept ${src})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
  set(${out_has_tests} ${has_tests} PARENT_SCOPE)
endfunction()

# pbx_test(<folder> [DEPENDS lib...]): one GoogleTest program of every .cpp in
# tests/<folder>; the target pbx_tests builds all of them and what they need.
# Test programs compile as unity builds, eight files to a unit: the GoogleTest
# and library headers are parsed once per unit instead of once per file, which
# is most of their build time. So a file keeps its file-local helpers in a
# namespace named after the file; one that cannot is listed in
# cmake/test_not_unity.txt and compiles alone.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/test_not_unity.txt PBX_TEST_NOT_UNITY REGEX "^tests/")

function(pbx_test folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  pbx_tests_selected(sources has_tests ${sources})
  if(NOT has_tests)
    return()
  endif()
  find_package(GTest REQUIRED)
  set(target test_${folder})
  add_executable(${target} ${sources})
  pbx_test_settings(${target})
  pbx_test_pch(${target})
  pbx_unity(${target} PBX_TEST_NOT_UNITY ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} ${ARG_LIBS} GTest::gtest_main)
  if(NOT TARGET pbx_tests)
    add_custom_target(pbx_tests)
  endif()
  add_dependencies(pbx_tests ${target})
  # Tests that start the daemon run the pbx of the same build; a filtered build
  # makes pbx only when a chosen file starts it.
  set(runs_daemon TRUE)
  if(PBX_TEST_FILTER)
    set(runs_daemon FALSE)
    foreach(src IN LISTS sources)
      file(STRINGS ${src} daemon REGEX "PBX_BIN_DIR|daemon_runner")
      if(daemon)
        set(runs_daemon TRUE)
      endif()
    endforeach()
  endif()
  if(TARGET pbx AND runs_daemon)
    add_dependencies(${target} pbx)
  endif()
  # Each test carries its folder as a label, so a run can pick programs
  # (ctest -L '^runtime$'); scripts/test's g++ tree runs only some of them.
  if(PBX_TEST_PER_SUITE)
    pbx_test_suites(${target} ${folder})
  else()
    include(GoogleTest)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${folder}
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

# pbx_test_suites(<target> <label>): one ctest test per suite of the program
# (cmake/gtest_suites.cmake), listed each time the program is built.
function(pbx_test_suites target label)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  set(per_case ${PROJECT_SOURCE_DIR}/cmake/test_per_case.txt)
  set(costs ${PROJECT_SOURCE_DIR}/cmake/test_costs.txt)
  set(fixtures ${PROJECT_SOURCE_DIR}/cmake/test_fixture_suites.txt)
  add_custom_command(OUTPUT ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D CTEST_FILE=${ctest_file}
            -D LABEL=${label} -D WORKDIR=${CMAKE_BINARY_DIR} -D PER_CASE_FILE=${per_case} -D SUITE_TIMEOUT=900
            -D COST_FILE=${costs} -D FIXTURE_FILE=${fixtures} -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
    DEPENDS ${target} ${per_case} ${costs} ${fixtures} ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${ctest_file})
  add_dependencies(pbx_tests ${target}_suites)
  file(WRITE ${include_file}
       "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# pbx_programs(<glob suffix> <out list> [LIBS lib...]): one executable per
# source matching *<suffix>.cpp in this folder, linked with every pbx library.
function(pbx_programs suffix out)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(libs "")
  foreach(f IN LISTS PBX_FOLDERS)
    if(TARGET ${f})
      list(APPEND libs ${f})
    endif()
  endforeach()
  # Highest layer first: a static library is searched once, in order, so each
  # must come before the libraries it calls.
  list(REVERSE libs)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*${suffix}.cpp)
  set(targets "")
  foreach(src IN LISTS sources)
    get_filename_component(target ${src} NAME_WE)
    add_executable(${target} ${src})
    target_compile_options(${target} PRIVATE ${PBX_TEST_WARNINGS})
    target_link_libraries(${target} PRIVATE ${libs} ${ARG_LIBS})
    if(TARGET pbx)
      add_dependencies(${target} pbx)
    endif()
    list(APPEND targets ${target})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

find_package(Threads REQUIRED)
