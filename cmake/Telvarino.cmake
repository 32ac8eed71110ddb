# Shared build rules: every code folder is one static library whose sources are
# the .cpp/.h files of that folder (not of its subfolders), so adding a class
# needs no edit here.

add_library(telvarino_qt INTERFACE)
target_link_libraries(telvarino_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport Qt6::Charts Qt6::Multimedia)
target_compile_definitions(telvarino_qt INTERFACE
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY)
target_compile_options(telvarino_qt INTERFACE -Wall -Wextra -Wno-unused-parameter)

# One precompiled header shared by every library; tests share their own.
add_library(telvarino_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(telvarino_pch PUBLIC telvarino_qt)
target_precompile_headers(telvarino_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)

set_property(GLOBAL PROPERTY TELVARINO_LIBRARIES "")

# The build test.sh makes (CMAKE_BUILD_TYPE=Test): the tests check the same
# code without full optimisation or debug information, which saves about a
# third of each compiler run and most of the link work. run.sh builds Release;
# measure benchmarks in a Release build too.
set(CMAKE_CXX_FLAGS_TEST "-O1 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_TEST "")
set(CMAKE_SHARED_LINKER_FLAGS_TEST "")
set(CMAKE_MODULE_LINKER_FLAGS_TEST "")
set(CMAKE_STATIC_LINKER_FLAGS_TEST "")

# lld links the many test programs in about half the time of the default
# linker; without it the default one is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TELVARINO_HAVE_LLD)
if(TELVARINO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The shared precompiled header is large: loading it costs a compiler run
# several seconds. A target whose sources are all .cpp files (their moc output
# included as "x.moc") has an empty AUTOMOC collection file, which then skips it.
function(telvarino_skip_pch_on_empty_mocs target)
  get_target_property(bin ${target} BINARY_DIR)
  set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
telvarino_skip_pch_on_empty_mocs(telvarino_pch)

# telvarino_library(<name> [DEPS <libs>...] [LIBS <external>...])
function(telvarino_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC telvarino_qt ${ARG_DEPS} ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM telvarino_pch)
  # Every compiler run pays for loading the large precompiled header, so the
  # sources of a library are compiled about ten at a time (unity build).
  # File-local helpers must therefore have names distinct within the folder;
  # a file that cannot share a run sets SKIP_UNITY_BUILD_INCLUSION.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 10)
  set_property(GLOBAL APPEND PROPERTY TELVARINO_LIBRARIES ${name})
endfunction()

# Copies install/ into the program folder at every build, so templates, help
# pages and SqlSetup stand beside the executable.
function(telvarino_lay_out_program_folder)
  add_custom_target(program_folder ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/install ${TELVARINO_PROGRAM_DIR}
    COMMENT "Laying out the program folder")
endfunction()

# telvarino_tests(<folder>): every tst_*.cpp of tests/<folder> becomes one Qt
# Test executable linked with every library and the test support; the other
# .cpp files of that folder are shared helpers of its tests. All test targets
# live in one build folder so they share one precompiled header.
function(telvarino_tests folder)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  string(REPLACE "/" "_" prefix ${folder})
  # The helpers are compiled once per folder (and their classes moc'ed there),
  # and their objects linked into each test of the folder.
  set(helper_lib "")
  if(helpers)
    set(helper_lib ${prefix}_test_helpers)
    set(helper_sources ${helpers})
    list(FILTER helper_sources INCLUDE REGEX "\\.cpp$")
    if(NOT helper_sources)
      # Headers alone: a source file makes CMake give the library (and so the
      # moc output of those headers) the precompiled header.
      list(APPEND helpers ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${helper_lib} OBJECT ${helpers})
    target_include_directories(${helper_lib} PUBLIC ${dir})
    target_link_libraries(${helper_lib} PUBLIC telvarino_test_support)
    target_precompile_headers(${helper_lib} REUSE_FROM telvarino_test_support)
  endif()
  foreach(test ${tests})
    get_filename_component(base ${test} NAME_WE)
    set(target ${prefix}_${base})
    add_executable(${target} ${test})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_include_directories(${target} PRIVATE ${dir})
    target_link_libraries(${target} PRIVATE telvarino_test_support ${helper_lib})
    target_precompile_headers(${target} REUSE_FROM telvarino_test_support)
    telvarino_skip_pch_on_empty_mocs(${target})
    add_test(NAME ${folder}/${base} COMMAND ${target})
    set_tests_properties(${folder}/${base} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELVARINO_PROGRAM_DIR=${TELVARINO_PROGRAM_DIR};TELVARINO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TELVARINO_TEST_DATA=${CMAKE_BINARY_DIR}/testdb"
      TIMEOUT 600 LABELS "${prefix}")
  endforeach()
endfunction()
