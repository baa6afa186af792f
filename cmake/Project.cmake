# Helpers shared by every folder's CMakeLists.txt.

# monitor_library(name SOURCES ... [LIBS ...]): a static library with the project's warnings.
function(monitor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MONITOR_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# monitor_test(name SOURCES ... [LIBS ...]): a GoogleTest executable. Natively it runs as is;
# in the Windows build it runs under Wine (CMAKE_CROSSCOMPILING_EMULATOR) and is labelled "wine".
# Test cases are listed when ctest runs, so building needs no Wine.
function(monitor_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MONITOR_WARNINGS})
  if(WIN32)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} gtest_main gmock)
    set(label wine)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    set(label native)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${label} TIMEOUT 120)
endfunction()

# monitor_fuzz(name SOURCES ... [LIBS ...]): a libFuzzer target (native clang build only),
# also run briefly by ctest so that every test run exercises it.
function(monitor_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MONITOR_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}> -max_total_time=${MONITOR_FUZZ_SECONDS}
                                 -seed=1 -print_final_stats=1)
  set_tests_properties(${name} PROPERTIES LABELS "native;fuzz" TIMEOUT 300)
endfunction()
