# Registers a test binary's cases with ctest one gtest suite at a time (Linux: the
# binary forks a child per case itself). Run after each build of the binary:
#   cmake -D EXECUTABLE=... -D TESTS_FILE=... -D PREFIX=... -D LABEL=... -D TIMEOUT=...
#         -D WORKING_DIRECTORY=... [-D LONG_SUITES=a,b] [-D LEAK_SUPPRESSIONS=file] -P testsuites.cmake
# LONG_SUITES start first: a fresh build folder has no ctest timings to order by.
# LEAK_SUPPRESSIONS, in a sanitizer build, is added to LSAN_OPTIONS of every case.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}" OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()
# Suites are the lines that do not start with a space: "Suite." or "Suite.  # TypeParam = ...".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" long_suites "${LONG_SUITES}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      continue()
    endif()
    set(name "${PREFIX}${suite}")
    string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
    set(cost "")
    if(suite IN_LIST long_suites)
      set(cost " COST 1000")
    endif()
    set(leaks "")
    if(LEAK_SUPPRESSIONS)
      set(leaks " ENVIRONMENT_MODIFICATION [==[LSAN_OPTIONS=string_append::suppressions=${LEAK_SUPPRESSIONS}]==]")
    endif()
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT}${cost} "
                         "WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]${leaks})\n")
  endif()
endforeach()
file(WRITE "${TESTS_FILE}" "${script}")
