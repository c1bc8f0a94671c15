# Run by CTest before the tests start (each program's include file, written
# by tests/CMakeLists.txt): lists a test program's cases and writes one test
# for each group of cases that run together in one process.
#
# Starting a test program costs more than most of its cases take to run
# (loading Qt, the fonts, a year file made from the template), and on a
# desktop a fresh X server and window manager as well. Each group is run by
# a --gtest_filter naming its cases, so a failure names its program, its
# group and, in gtest's own report, its case; one case is run alone with
#   build/tests/<program> --gtest_filter=<Suite.Case>
function(corvale_write_shards)
  cmake_parse_arguments(arg "" "NAME;EXECUTABLE;WORKING_DIRECTORY;FILTER;SIZE;WEIGHT;OUTPUT"
    "EXECUTOR;PROPERTIES" ${ARGN})

  # The cases are listed without a screen: listing makes no window.
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(filter_arg "")
  if(arg_FILTER)
    set(filter_arg "--gtest_filter=${arg_FILTER}")
  endif()
  execute_process(
    COMMAND "${arg_EXECUTABLE}" --gtest_list_tests ${filter_arg}
    WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
    TIMEOUT 300
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${arg_EXECUTABLE} could not list its cases (${rc}):\n${listing}\n${errors}")
  endif()

  # gtest lists "Suite." lines, each followed by its indented cases; a
  # parameterised case or suite carries a "# GetParam() = ..." comment.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(cases "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "^[ ]+([^ ]+)")
      list(APPEND cases "${suite}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+\\.)")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  list(LENGTH cases count)
  set(script "")
  if(count EQUAL 0)
    file(WRITE "${arg_OUTPUT}" "")
    return()
  endif()
  math(EXPR groups "(${count} + ${arg_SIZE} - 1) / ${arg_SIZE}")
  # Groups as even as the count allows, in the order the program lists its
  # cases.
  math(EXPR per "${count} / ${groups}")
  math(EXPR extra "${count} % ${groups}")
  set(first 0)
  foreach(group RANGE 1 ${groups})
    set(size ${per})
    if(group LESS_EQUAL extra)
      math(EXPR size "${size} + 1")
    endif()
    list(SUBLIST cases ${first} ${size} members)
    math(EXPR first "${first} + ${size}")
    list(JOIN members ":" joined)
    set(test "${arg_NAME}/${group}")
    if(groups EQUAL 1)
      set(test "${arg_NAME}")
    endif()
    set(command "")
    foreach(word IN LISTS arg_EXECUTOR)
      string(APPEND command " [==[${word}]==]")
    endforeach()
    math(EXPR cost "${size} * ${arg_WEIGHT}")
    string(APPEND script
      "add_test([==[${test}]==]${command} [==[${arg_EXECUTABLE}]==] [==[--gtest_filter=${joined}]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==] COST ${cost}")
    set(properties ${arg_PROPERTIES})
    while(properties)
      list(POP_FRONT properties key value)
      string(APPEND script " ${key} [==[${value}]==]")
    endwhile()
    string(APPEND script ")\n")
  endforeach()
  file(WRITE "${arg_OUTPUT}" "${script}")
endfunction()
