# Run by CTest before the tests start (each test program's include file,
# written by tests/CMakeLists.txt): lists a program's cases, each with the
# file it is written in, and writes the tests of each of its files.
#
# A program holds the test files of one folder. CTest names a file's tests
# by the file (lists_cvList_test), and each test runs the program with a
# --gtest_filter naming its cases: a failure names its file, its group and,
# in gtest's own report, its case. One case is run alone with
#   build/tests/<program> --gtest_filter=<Suite.Case>
#
# SIZE above 0: a test for each group of up to SIZE cases of a file, named
# file/1, file/2 ... (the file's name alone for one group). Starting a test
# program costs more than most of its cases take to run (loading Qt, the
# fonts, a year file made from the template), and on a desktop a fresh X
# server and window manager as well. SIZE 0: one test for all the cases of
# a file.
#
# FILES: one entry for each file,
# "name|source|platform|weight|lock|left out|size": its platform (offscreen
# or xcb: an X server of its own, through XVFB), its weight (a test's cost
# is its cases times its weight; the costliest start first), the resource
# lock its tests hold, if any, the prefix of the cases it leaves to a test of
# their own, if any, and the cases it gives each group in place of SIZE (a
# file of long cases, a group of which is worth a process of its own), if
# any.
#
# PREFIX begins every test's name (the sanitizer pass's tests run in one
# CTest run with the main run's); SLOWER: how many times as long a case takes
# to run here as in the main run (its tests' costs and time limits are
# scaled by it);
# ENVIRONMENT: settings every test is run with, beside its platform.
cmake_policy(VERSION 3.24)

function(corvale_write_shards)
  cmake_parse_arguments(arg "" "EXECUTABLE;XVFB;WORKING_DIRECTORY;COMPILED_IN;SIZE;SLOWER;OUTPUT;PREFIX" "FILES;ENVIRONMENT" ${ARGN})

  # The cases are listed without a screen: listing makes no window.
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(listing_file "${arg_OUTPUT}.json")
  file(REMOVE "${listing_file}")
  execute_process(
    COMMAND "${arg_EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${listing_file}"
    WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
    TIMEOUT 300
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${listing_file}")
    message(FATAL_ERROR "${arg_EXECUTABLE} could not list its cases (${rc}):\n${listing}\n${errors}")
  endif()
  file(READ "${listing_file}" json)
  file(REMOVE "${listing_file}")

  # Each case under the file that holds it, in the order the program lists
  # them (a parameterised case is named with its index: Prefix/Suite.Case/0).
  set(sources "")
  string(JSON suites LENGTH "${json}" testsuites)
  if(suites GREATER 0)
    math(EXPR last_suite "${suites} - 1")
    foreach(i RANGE ${last_suite})
      string(JSON suite GET "${json}" testsuites ${i})
      string(JSON suite_name GET "${suite}" name)
      string(JSON count LENGTH "${suite}" testsuite)
      if(count EQUAL 0)
        continue()
      endif()
      math(EXPR last_case "${count} - 1")
      foreach(j RANGE ${last_case})
        string(JSON case_name GET "${suite}" testsuite ${j} name)
        string(JSON case_file GET "${suite}" testsuite ${j} file)
        # A compiler cache that shares its work between checkouts gives the
        # compiler the source's path relative to the build's top folder.
        if(NOT IS_ABSOLUTE "${case_file}" AND arg_COMPILED_IN)
          get_filename_component(case_file "${case_file}" ABSOLUTE BASE_DIR "${arg_COMPILED_IN}")
        endif()
        string(MD5 key "${case_file}")
        if(NOT key IN_LIST sources)
          list(APPEND sources ${key})
          set(cases_${key} "")
        endif()
        list(APPEND cases_${key} "${suite_name}.${case_name}")
      endforeach()
    endforeach()
  endif()

  set(slower 1)
  if(arg_SLOWER)
    set(slower ${arg_SLOWER})
  endif()
  set(script "")
  foreach(entry IN LISTS arg_FILES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 source)
    list(GET fields 2 platform)
    list(GET fields 3 weight)
    list(GET fields 4 lock)
    list(GET fields 5 left_out)
    list(GET fields 6 own_size)
    string(MD5 key "${source}")
    set(cases "")
    if(key IN_LIST sources)
      set(cases ${cases_${key}})
    endif()
    if(left_out)
      set(kept "")
      foreach(case IN LISTS cases)
        string(FIND "${case}" "${left_out}" at)
        if(NOT at EQUAL 0)
          list(APPEND kept "${case}")
        endif()
      endforeach()
      set(cases ${kept})
    endif()
    list(LENGTH cases count)
    if(count EQUAL 0)
      # A file whose cases the program does not hold fails, rather than
      # passing with nothing run.
      string(APPEND script "add_test([==[${arg_PREFIX}${name}_HAS_NO_CASES]==] [==[${name}_HAS_NO_CASES]==])\n")
      continue()
    endif()
    set(size ${arg_SIZE})
    if(own_size)
      set(size ${own_size})
    endif()
    if(size EQUAL 0)
      set(size ${count})
    endif()
    math(EXPR groups "(${count} + ${size} - 1) / ${size}")
    # Groups as even as the count allows, in the order the program lists
    # the cases.
    math(EXPR per "${count} / ${groups}")
    math(EXPR extra "${count} % ${groups}")
    set(command "")
    set(environment "QT_QPA_PLATFORM=${platform}")
    foreach(setting IN LISTS arg_ENVIRONMENT)
      string(APPEND environment ";${setting}")
    endforeach()
    if(platform STREQUAL "xcb")
      set(command " [==[${arg_XVFB}]==]")
    endif()
    set(first 0)
    foreach(group RANGE 1 ${groups})
      set(n ${per})
      if(group LESS_EQUAL extra)
        math(EXPR n "${n} + 1")
      endif()
      list(SUBLIST cases ${first} ${n} members)
      math(EXPR first "${first} + ${n}")
      list(JOIN members ":" joined)
      set(test "${arg_PREFIX}${name}/${group}")
      if(groups EQUAL 1)
        set(test "${arg_PREFIX}${name}")
      endif()
      math(EXPR cost "${n} * ${weight} * ${slower}")
      math(EXPR timeout "900 * ${slower}")
      string(APPEND script
        "add_test([==[${test}]==]${command} [==[${arg_EXECUTABLE}]==] [==[--gtest_filter=${joined}]==])\n"
        "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==]"
        " COST ${cost} TIMEOUT ${timeout} ENVIRONMENT [==[${environment}]==]")
      if(lock)
        string(APPEND script " RESOURCE_LOCK [==[${lock}]==]")
      endif()
      string(APPEND script ")\n")
    endforeach()
  endforeach()
  file(WRITE "${arg_OUTPUT}" "${script}")
endfunction()
