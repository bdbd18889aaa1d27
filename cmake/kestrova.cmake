# Helpers that give every source folder one library and every test folder its test programs.

# kv_library(<target> <folder under src/> DEPS <targets>...)
# The folder's .cpp files make the library; DEPS is the list of what the folder may use.
function(kv_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # Sub-folders (scenes/game/) belong to their folder's library, unless declared earlier as a
  # library of their own (parking/board).
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  get_property(own_folders GLOBAL PROPERTY KV_LIBRARY_FOLDERS)
  foreach(own ${own_folders})
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${own}/")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KV_LIBRARY_FOLDERS ${folder})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kv_tests(<folder under tests/> [RUNS_BINARY] DEPS <targets>...)
# Each .cpp file of the folder becomes one test program, so a failure names its unit.
# RUNS_BINARY: the tests start build/kestrova, so it must be built first.
function(kv_tests folder)
  cmake_parse_arguments(ARG "RUNS_BINARY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/support/*.cpp)
  string(REPLACE "/" "_" prefix ${folder})
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(exe test_${prefix}_${name})
    add_executable(${exe} ${source} ${support})
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE
      KESTROVA_BINARY="$<TARGET_FILE:kestrova>"
      KESTROVA_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_RUNS_BINARY)
      add_dependencies(${exe} kestrova)
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}." PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
