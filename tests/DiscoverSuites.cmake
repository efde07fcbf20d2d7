# Registers one CTest entry per GoogleTest suite instead of one per test: a sanitizer build
# spends a tenth of a second starting each test program, which over a thousand entries cost
# more than the tests themselves. A failing entry still shows the suite's whole output, which
# names the failing test.
#
# Run after each build of a test program (cmake -P) with TEST_EXE, PREFIX, WORKING_DIR, OUT,
# TEST_ENV and SPLIT_SUITES (suites listed one entry per test); it lists the program's suites and writes OUT, which CTest includes.

cmake_policy(SET CMP0057 NEW)

execute_process(COMMAND "${TEST_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} --gtest_list_tests failed (${rc}):\n${listing}${errors}")
endif()

set(script "")
set(suite "")
set(split FALSE)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot; tests are indented.
  if(line MATCHES "^([^ .#][^ .]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    set(split FALSE)
    if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
      set(suite "")
      continue()
    endif()
    # The suites of long runs that are better run side by side: an entry per test.
    if(suite IN_LIST SPLIT_SUITES)
      set(split TRUE)
      continue()
    endif()
    set(name "${PREFIX}.${suite}")
    set(filter "${suite}.*")
  elseif(split AND line MATCHES "^  ([^ #]+)")
    set(name "${PREFIX}.${suite}.${CMAKE_MATCH_1}")
    set(filter "${suite}.${CMAKE_MATCH_1}")
  else()
    continue()
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " ENVIRONMENT [==[${TEST_ENV}]==])\n")
endforeach()
file(WRITE "${OUT}" "${script}")
