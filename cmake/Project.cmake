# Helpers shared by every folder's CMakeLists.txt.
#
# Layering: a library's links are PRIVATE unless listed under PUBLIC_LIBS (a dependency whose
# headers its own headers include). Each subsystem src/<name> has an include root of its own in
# the build tree (include/<name>/<name> links to src/<name>), so "<name>/x.h" resolves only for
# the subsystem's libraries and for targets that link one of them.

# The include root of the subsystem that the calling folder belongs to; empty outside src/.
function(_monitor_include_root out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel STREQUAL "" OR rel MATCHES "^\\.\\.")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" subsystem ${rel})
  set(root ${PROJECT_BINARY_DIR}/include/${subsystem})
  get_property(made GLOBAL PROPERTY _MONITOR_INCLUDE_ROOT_${subsystem})
  if(NOT made)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${subsystem} ${root}/${subsystem} SYMBOLIC)
    set_property(GLOBAL PROPERTY _MONITOR_INCLUDE_ROOT_${subsystem} TRUE)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# monitor_library(name SOURCES ... [LIBS ...] [PUBLIC_LIBS ...]): a static library with the
# project's warnings. Under src/ it exports its subsystem's include root.
function(monitor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MONITOR_WARNINGS})
  _monitor_include_root(root)
  if(root)
    target_include_directories(${name} PUBLIC ${root})
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  if(ARG_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# monitor_program(name [WIN32] [WMAIN] SOURCES ... [LIBS ...]): an executable with the project's
# warnings that is not shipped (tools, benchmarks). WIN32: a GUI program; WMAIN: its entry point
# takes wide arguments (wmain/wWinMain).
function(monitor_program name)
  cmake_parse_arguments(ARG "WIN32;WMAIN" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_WIN32)
    add_executable(${name} WIN32 ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${MONITOR_WARNINGS})
  if(ARG_WMAIN)
    target_link_options(${name} PRIVATE -municode)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# monitor_shipped_program(name FILE <file name> DESCRIPTION <text> [WIN32] [WMAIN] SOURCES ...
# [LIBS ...]): a program of the installed folder, built into dist/ under its file name (e.g.
# ZEZURAZ.EXE), with the product's version resource.
function(monitor_shipped_program name)
  cmake_parse_arguments(ARG "WIN32;WMAIN" "FILE;DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  set(flags)
  foreach(flag WIN32 WMAIN)
    if(ARG_${flag})
      list(APPEND flags ${flag})
    endif()
  endforeach()
  monitor_program(${name} ${flags} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  _monitor_dist_file(${name} ${ARG_FILE})
  _monitor_version_resource(${name} ${ARG_FILE} VFT_APP "${ARG_DESCRIPTION}")
endfunction()

# monitor_shipped_dll(name FILE <file name> DESCRIPTION <text> SOURCES ... [LIBS ...]): a DLL of
# the installed folder, built into dist/ under its file name (e.g. uiHook.dll), with the
# product's version resource; a .def file may be among the sources to fix its exports.
function(monitor_shipped_dll name)
  cmake_parse_arguments(ARG "" "FILE;DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MONITOR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  _monitor_dist_file(${name} ${ARG_FILE})
  _monitor_version_resource(${name} ${ARG_FILE} VFT_DLL "${ARG_DESCRIPTION}")
endfunction()

# The version resource of a shipped binary: one template, the product's one version number.
function(_monitor_version_resource name version_file version_type version_description)
  if(NOT version_description)
    message(FATAL_ERROR "${name}: a shipped binary needs DESCRIPTION <text>")
  endif()
  string(REGEX REPLACE "\\.[^.]*$" "" version_internal ${version_file})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${name} PRIVATE ${rc})
endfunction()

function(_monitor_dist_file name file)
  if(NOT file)
    message(FATAL_ERROR "${name}: a shipped binary needs FILE <its file name in dist>")
  endif()
  string(REGEX MATCH "\\.[^.]*$" suffix ${file})
  string(REGEX REPLACE "\\.[^.]*$" "" base ${file})
  # RUNTIME: the .exe and the .dll; the import library of a DLL stays out of dist.
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${base} PREFIX "" SUFFIX "${suffix}"
    RUNTIME_OUTPUT_DIRECTORY ${MONITOR_DIST_DIR})
  _monitor_register_shipped(${name} ${file})
endfunction()

# monitor_shipped_file(target SOURCE <file> DEST <path below dist>): a data file of the installed
# folder, copied into dist/ after `target` is built (e.g. the tray icon beside the monitor).
function(monitor_shipped_file target)
  cmake_parse_arguments(ARG "" "SOURCE;DEST" "" ${ARGN})
  get_filename_component(dir ${MONITOR_DIST_DIR}/${ARG_DEST} DIRECTORY)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ARG_SOURCE} ${MONITOR_DIST_DIR}/${ARG_DEST})
  _monitor_register_shipped(${target} ${ARG_DEST})
endfunction()

# What the installer packs: every file the helpers above put into dist/ and the targets that
# put them there. installer/CMakeLists.txt reads both, so it is added after every folder of src/.
function(_monitor_register_shipped target file)
  set_property(GLOBAL APPEND PROPERTY MONITOR_SHIPPED_FILES ${file})
  get_property(targets GLOBAL PROPERTY MONITOR_SHIPPED_TARGETS)
  if(NOT target IN_LIST targets)
    set_property(GLOBAL APPEND PROPERTY MONITOR_SHIPPED_TARGETS ${target})
  endif()
endfunction()

# monitor_sees_emulated_mouse(target ...): programs that run with the emulated mouse's
# "setupapi"/"hid" replacements under Wine (the monitor, the tests and benchmarks that drive
# it). Their file names are written to <build>/mouse-programs.txt, which
# scripts/wine-env.sh reads; every other program of a prefix keeps Wine's own libraries.
function(monitor_sees_emulated_mouse)
  set_property(GLOBAL APPEND PROPERTY MONITOR_MOUSE_PROGRAMS ${ARGN})
endfunction()

# Called once at the end of the top-level CMakeLists.txt.
function(monitor_write_mouse_programs)
  get_property(targets GLOBAL PROPERTY MONITOR_MOUSE_PROGRAMS)
  set(content "")
  foreach(t ${targets})
    string(APPEND content "$<TARGET_FILE_NAME:${t}>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/mouse-programs.txt CONTENT "${content}")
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
