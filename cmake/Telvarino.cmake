# Shared build rules: every code folder is one static library whose sources are
# the .cpp/.h files of that folder (not of its subfolders), so adding a class
# needs no edit here.

add_library(telvarino_qt INTERFACE)
target_link_libraries(telvarino_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport Qt6::Charts Qt6::Multimedia)
target_compile_definitions(telvarino_qt INTERFACE
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY
  TELVARINO_VERSION="${PROJECT_VERSION}")
target_compile_options(telvarino_qt INTERFACE -Wall -Wextra -Wno-unused-parameter)

# One precompiled header shared by every library; tests share their own.
add_library(telvarino_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(telvarino_pch PUBLIC telvarino_qt)
target_precompile_headers(telvarino_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)

set_property(GLOBAL PROPERTY TELVARINO_LIBRARIES "")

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
  foreach(test ${tests})
    get_filename_component(base ${test} NAME_WE)
    set(target ${prefix}_${base})
    add_executable(${target} ${test} ${helpers})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_include_directories(${target} PRIVATE ${dir})
    target_link_libraries(${target} PRIVATE telvarino_test_support)
    target_precompile_headers(${target} REUSE_FROM telvarino_test_support)
    add_test(NAME ${folder}/${base} COMMAND ${target})
    set_tests_properties(${folder}/${base} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELVARINO_PROGRAM_DIR=${TELVARINO_PROGRAM_DIR};TELVARINO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TELVARINO_TEST_DATA=${CMAKE_BINARY_DIR}/testdb"
      TIMEOUT 600 LABELS "${prefix}")
  endforeach()
endfunction()
