# proj_module(NAME DIR <source dir> [DEPS <targets>...] [TEST_DEPS <targets>...]
#             [TSAN_TESTS <test file names>...] [SHARED_DESKTOP])
#
# One static library per module folder. Portable sources stand directly in DIR; the Mac bodies in
# DIR/mac and the Windows bodies in DIR/win, and only the flavour's own half is built.
#
# A module sees only its own headers and those of the modules it names in DEPS: its include root
# is a folder of its own in the build tree holding one link, NAME -> DIR, so "GLIB/GLIB_String.h"
# resolves only for GLIB and the modules that depend on it. Configuring fails when the module's
# sources include a module that DEPS does not name, or DEPS names a module they never include
# (DEPS may name other targets too: libraries and platform stand-ins are not checked).
#
# The module's tests live beside it in <library>/tests/NAME (portable tests directly there,
# flavour-only tests in its mac/ or win/ subfolder, shared helpers in support/) and make one
# GoogleTest executable, NAME_tests; CTest sees each of its test cases. Files named *_bench.cpp in
# tests/NAME/bench make Google Benchmark executables when PROJ_BENCHMARKS is on. With PROJ_FUZZ,
# files named *_fuzz.cpp in tests/NAME/fuzz make libFuzzer targets and *_seeds.cpp there make the
# programs that write their starting corpora (tools/fuzz runs both). A module that says
# SANITIZER_FUZZ builds them in the AddressSanitizer build too, each target there with the
# project's own driver (testsupport/FuzzDriver.cpp) in place of libFuzzer: clang would otherwise
# have to compile its libraries a second time for the short runs of tools/test. Under
# ThreadSanitizer a module that names TSAN_TESTS builds its test executable from those test files
# (and support/) alone: the ones whose code runs on more than one thread. Each Windows test process
# works on a desktop of its own, unless the module says SHARED_DESKTOP: its tests start processes
# that must find their windows.
include(GoogleTest)

# A test executable compiles its sources a few at a time in one translation unit: the test
# framework's headers and the fixtures' templates are then parsed and generated once per batch
# rather than once per file, which roughly halves the tests' build. The cost is that file-local
# names must differ between the test files of one executable. GoogleTest's fixture classes in
# anonymous namespaces are bases of its generated test classes, which GCC warns about only when
# the fixture's file is included into another.
option(PROJ_UNITY_TESTS "Build the test executables as unity builds" ON)
function(proj_unity_tests target)
  if(PROJ_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  proj_light_test_code(${target})
endfunction()

# A test file's own code is compiled with less optimisation than the code it tests, in the
# libraries: the assertion macros expand to most of the code of a test file. Under the address
# sanitizer it is compiled for debugging (-Og, where -O1 took twice as long to compile and ran as
# fast); in the optimised flavours at -O1, which still inlines the small accessors of the tests'
# per-pixel fixtures and reference pictures (-O2 took 1.7 times as long to compile). Under the
# thread sanitizer it keeps the flavour's -O2: the reference pictures, left out of its checks,
# would call accessors that are not. (The fuzz flavour's targets are no tests.)
function(proj_light_test_code target)
  if(PROJ_FUZZ OR PROJ_TSAN)
    return()
  endif()
  if(PROJ_SANITIZE)
    target_compile_options(${target} PRIVATE -Og)
  else()
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# The host's libraries compile the same way, eight files at a time, which saves most of the
# parsing of the stand-in's and the cairo headers; their file-local names must differ too. The
# Windows libraries compile file by file: <windows.h> macros would rename names in the files
# batched after the ones that include it.
if(PROJ_WINDOWS)
  set(proj_unity_libs_default OFF)
else()
  set(proj_unity_libs_default ON)
endif()
option(PROJ_UNITY_LIBS "Build the host libraries as unity builds" ${proj_unity_libs_default})
function(proj_unity_library target)
  if(PROJ_UNITY_LIBS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# In the Windows flavour a unit of Windows code parses <windows.h>, the common controls, the ATL
# stand-in and the standard library before a line of its own, which took most of its compile time:
# they are parsed once per target into a precompiled header (with GoogleTest for a test target;
# with the ATL stand-in only where the target reaches it). The Windows headers go to the units under
# a win/ folder, or to every unit with ALL_SOURCES, for a module written for Windows alone; portable
# units keep to their own includes, as <windows.h> macros would rename their names. A target that
# batches portable units together (the tests) cannot leave them out of a batch: all its units take
# the standard library and GoogleTest alone.
function(proj_windows_pch target)
  cmake_parse_arguments(P "ALL_SOURCES;ATL;TEST" "" "" ${ARGN})
  if(NOT PROJ_WINDOWS)
    return()
  endif()
  set(windows_headers <windows.h> <commctrl.h>)
  if(P_ATL)
    list(APPEND windows_headers <atlbase.h> <atlapp.h> <atlwin.h> <atlframe.h> <atlctrls.h>
         <atlgdi.h>)
  endif()
  set(headers <algorithm> <functional> <memory> <string> <vector>)
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  get_target_property(batched ${target} UNITY_BUILD)
  if(P_ALL_SOURCES)
    list(PREPEND headers ${windows_headers})
  elseif(NOT batched)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(windows_sources)
    foreach(s ${sources})
      # Only the path inside the tree: a clone in a folder named win is not a Windows half.
      get_filename_component(full ${s} ABSOLUTE BASE_DIR ${source_dir})
      file(RELATIVE_PATH inside ${CMAKE_SOURCE_DIR} ${full})
      if(inside MATCHES "(^|/)win/")
        list(APPEND windows_sources ${s})
      else()
        set_source_files_properties(${s} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
    if(NOT windows_sources)
      return()
    endif()
    list(PREPEND headers ${windows_headers})
  endif()
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(proj_module name)
  cmake_parse_arguments(M "SHARED_DESKTOP;SANITIZER_FUZZ;WINDOWS_ONLY" "DIR"
                        "DEPS;TEST_DEPS;TSAN_TESTS" ${ARGN})
  set(pch_options)
  if(M_WINDOWS_ONLY)
    list(APPEND pch_options ALL_SOURCES)
  endif()
  if("AtlStandIn" IN_LIST M_DEPS)
    list(APPEND pch_options ATL)
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/${PROJ_PLATFORM_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h ${dir}/${PROJ_PLATFORM_DIR}/*.h)
  if(PROJ_WINDOWS)
    file(GLOB rcs CONFIGURE_DEPENDS ${dir}/win/*.rc)
    list(APPEND srcs ${rcs})
  endif()

  set(root ${CMAKE_BINARY_DIR}/modules/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    proj_unity_library(${name})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${root})
  target_link_libraries(${name} ${scope} proj_options ${M_DEPS})
  proj_check_module_includes(${name} "${srcs};${headers}" "${M_DEPS}")
  if(srcs)
    proj_windows_pch(${name} ${pch_options})
  endif()

  set(tdir ${CMAKE_CURRENT_SOURCE_DIR}/tests/${name})
  file(GLOB tsrcs CONFIGURE_DEPENDS ${tdir}/*.cpp ${tdir}/${PROJ_PLATFORM_DIR}/*.cpp
       ${tdir}/support/*.cpp)
  if(PROJ_TSAN AND M_TSAN_TESTS)
    proj_keep_thread_tests(tsrcs "${M_TSAN_TESTS}")
  endif()
  if(tsrcs)
    add_executable(${name}_tests ${tsrcs})
    proj_unity_tests(${name}_tests)
    if(PROJ_WINDOWS)
      # The Windows halves bring <windows.h>, whose macros (RGB, CMYK, ...) would rename names
      # of the portable tests batched after them.
      file(GLOB wsrcs CONFIGURE_DEPENDS ${tdir}/win/*.cpp)
      set_source_files_properties(${wsrcs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      if(NOT M_SHARED_DESKTOP)
        proj_own_desktop(${name}_tests)
      endif()
    endif()
    target_include_directories(${name}_tests PRIVATE ${tdir})
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest GTest::gmock
                                                GTest::gtest_main)
    proj_windows_pch(${name}_tests ${pch_options} TEST)
    # On the host every module stands on the Mac stand-in; its tests reach the stand-in's hooks.
    if(NOT PROJ_WINDOWS)
      target_link_libraries(${name}_tests PRIVATE MacStandInTestSupport)
    endif()
    # On the host each case is a test of its own, so that CTest spreads them over the cores; a
    # crashed or hung case must not stall the whole run. A parameterised case is named by its
    # index, not by the bytes of its parameter. Under wine a process start costs more than most
    # cases, so there each test suite is one test (see proj_add_suite_tests).
    if(PROJ_WINDOWS)
      proj_add_suite_tests(${name}_tests "${tsrcs}" ${name})
    else()
      gtest_discover_tests(
        ${name}_tests
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 200
        PROPERTIES TIMEOUT 600 LABELS ${name})
    endif()
  endif()

  if(PROJ_BENCHMARKS)
    file(GLOB bsrcs CONFIGURE_DEPENDS ${tdir}/bench/*_bench.cpp)
    foreach(b ${bsrcs})
      get_filename_component(bname ${b} NAME_WE)
      add_executable(${bname} ${b})
      target_include_directories(${bname} PRIVATE ${tdir})
      target_link_libraries(${bname} PRIVATE ${name} ${M_TEST_DEPS} benchmark::benchmark
                                             benchmark::benchmark_main)
      add_dependencies(proj_benchmarks ${bname})
    endforeach()
  endif()

  if(PROJ_FUZZ OR (PROJ_SANITIZE AND M_SANITIZER_FUZZ))
    file(GLOB fsrcs CONFIGURE_DEPENDS ${tdir}/fuzz/*_fuzz.cpp ${tdir}/fuzz/*_seeds.cpp)
    foreach(f ${fsrcs})
      get_filename_component(fname ${f} NAME_WE)
      add_executable(${fname} ${f})
      target_include_directories(${fname} PRIVATE ${tdir})
      target_link_libraries(${fname} PRIVATE ${name} ${M_TEST_DEPS})
      if(NOT PROJ_WINDOWS)
        target_link_libraries(${fname} PRIVATE MacStandInTestSupport)
      endif()
      if(fname MATCHES "_fuzz$")
        if(PROJ_FUZZ)
          target_link_options(${fname} PRIVATE -fsanitize=fuzzer)
        else()
          target_sources(${fname} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/FuzzDriver.cpp)
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# A Windows test executable whose process works on a desktop of its own.
function(proj_own_desktop target)
  set(source ${PROJECT_SOURCE_DIR}/testsupport/win/OwnDesktop.cpp)
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Keeps, of the test sources in the list variable, the files named in NAMES (and support/).
function(proj_keep_thread_tests var names)
  set(kept)
  foreach(f ${${var}})
    get_filename_component(base ${f} NAME)
    # Only the path inside the tree: a clone in a folder named support keeps no more.
    get_filename_component(full ${f} ABSOLUTE)
    file(RELATIVE_PATH inside ${CMAKE_SOURCE_DIR} ${full})
    if(base IN_LIST names OR inside MATCHES "(^|/)support/")
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# The modules that FILES include ("NAME/..." with a four-letter upper-case NAME) must be exactly
# the modules named in DEPS.
function(proj_check_module_includes name files deps)
  set(included)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Z][A-Z][A-Z][A-Z]/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Z][A-Z][A-Z][A-Z])/.*" "\\1" m
                           "${line}")
      if(NOT m STREQUAL name)
        list(APPEND included ${m})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES included)
  set(declared)
  foreach(d ${deps})
    if(d MATCHES "^[A-Z][A-Z][A-Z][A-Z]$")
      list(APPEND declared ${d})
    endif()
  endforeach()
  set(missing ${included})
  if(declared)
    list(REMOVE_ITEM missing ${declared})
  endif()
  set(unused ${declared})
  if(included)
    list(REMOVE_ITEM unused ${included})
  endif()
  if(missing)
    message(FATAL_ERROR "${name} includes ${missing} but does not name it in DEPS")
  endif()
  if(unused)
    message(FATAL_ERROR "${name} names ${unused} in DEPS but never includes it")
  endif()
endfunction()

# Under wine, one CTest test per GoogleTest suite of the executable target, found in its sources:
# a wine process start costs more than most cases do. Parameterised and typed suites run under
# their instantiations' prefixes.
function(proj_add_suite_tests target sources label)
  set(suites)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    foreach(line ${lines})
      string(REGEX REPLACE "^[A-Z_]+\\( *([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  foreach(suite ${suites})
    add_test(NAME ${label}.${suite}
             COMMAND ${target} --gtest_filter=${suite}.*:${suite}/*.*:*/${suite}.*:*/${suite}/*.*)
    # A suite takes well under a minute; one that hangs is ended early.
    set_tests_properties(${label}.${suite} PROPERTIES TIMEOUT 300 LABELS ${label})
  endforeach()
endfunction()
