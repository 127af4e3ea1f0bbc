# cmake/gtest_suites.cmake -- run as a script after a test program is built:
# lists its tests and writes a ctest file with one test per suite (one process
# runs the suite's cases), or one per case for the suites that
# cmake/test_per_case.txt names (cases that must each have a fresh process).
# Under the sanitizers a process start costs a third of a CPU second or more,
# which one process per case paid some two thousand times.
#
# -D TEST_EXECUTABLE=<program> -D CTEST_FILE=<out> -D LABEL=<folder>
# -D WORKDIR=<dir> -D PER_CASE_FILE=<list> -D SUITE_TIMEOUT=<seconds>
# -D COST_FILE=<list of "name seconds">: the tests' COST (ctest starts the
# costliest first) -D FIXTURE_FILE=<list>: suites run by entries of their own
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE errors
                TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${rc}): ${errors}")
endif()

# The suite names of a list file, one a line, "#" starting a comment.
function(read_suite_list file out)
  set(names "")
  if(EXISTS "${file}")
    file(STRINGS "${file}" lines)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(line)
        list(APPEND names "${line}")
      endif()
    endforeach()
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

read_suite_list("${PER_CASE_FILE}" per_case)
# Suites that tests/CMakeLists.txt runs itself (a ctest fixture with its
# environment): no entry of their own here.
read_suite_list("${FIXTURE_FILE}" fixture_suites)

if(EXISTS "${COST_FILE}")
  file(STRINGS "${COST_FILE}" lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) +([0-9.]+)$")
      set("cost_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

set(out "")
# One test: name, filter.
macro(add_one name filter timeout)
  string(APPEND out "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
                    "TIMEOUT ${timeout} LABELS [==[${LABEL}]==])\n")
  if(DEFINED "cost_${name}")
    string(APPEND out "set_tests_properties([==[${name}]==] PROPERTIES COST ${cost_${name}})\n")
  endif()
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(suite "")
set(suites 0)
foreach(line IN LISTS listing)
  # Parameterised cases carry a comment: "  name/0  # GetParam() = ...".
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  # A suite line is a name ending in a dot; anything else at the start of a
  # line (gtest_main's "Running main() from ..." banner) is not a suite.
  if(line MATCHES "^[A-Za-z_][A-Za-z0-9_/]*\\.$")
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    math(EXPR suites "${suites} + 1")
    if(NOT suite IN_LIST per_case AND NOT suite IN_LIST fixture_suites AND NOT suite MATCHES "^DISABLED_")
      add_one("${suite}" "${suite}.*" ${SUITE_TIMEOUT})
    endif()
  elseif(line MATCHES "^[^ ]")
    set(suite "")
  else()
    string(STRIP "${line}" case)
    if(suite IN_LIST per_case AND NOT case MATCHES "^DISABLED_")
      add_one("${suite}.${case}" "${suite}.${case}" 300)
    endif()
  endif()
endforeach()
if(suites EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests lists no test suite:\n${listing}")
endif()
file(WRITE "${CTEST_FILE}" "${out}")
