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
  kv_platform_sources(sources)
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

# Platform backends: `name_web.cpp` is the browser's form of `name.cpp`. The browser build takes it
# instead of `name.cpp`; every other build leaves it out.
function(kv_platform_sources var)
  set(sources ${${var}})
  set(web ${sources})
  list(FILTER web INCLUDE REGEX "_web\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "_web\\.cpp$")
  if(EMSCRIPTEN)
    foreach(backend ${web})
      string(REGEX REPLACE "_web\\.cpp$" ".cpp" replaced ${backend})
      list(REMOVE_ITEM sources ${replaced})
    endforeach()
    list(APPEND sources ${web})
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# kv_tests(<folder under tests/> [RUNS_BINARY] DEPS <targets>...)
# Each .cpp file of the folder becomes one test program, so a failure names its unit. DEPS is the
# library of the folder under test (and fixture libraries of other test folders), never the whole
# game: a library that uses a folder it does not list then fails to link here as it would anywhere.
# The folder's support/*.cpp make its fixture library, kv_test_<folder>_support (platform/core:
# kv_test_platform_core_support), which its own programs link and other folders may list in DEPS.
# Every program links kv_test_support (tests/support/).
# RUNS_BINARY: the tests start build/kestrova, so it must be built first.
function(kv_tests folder)
  cmake_parse_arguments(ARG "RUNS_BINARY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/support/*.cpp)
  string(REPLACE "/" "_" prefix ${folder})
  set(links ${ARG_DEPS})
  if(support)
    set(fixtures kv_test_${prefix}_support)
    add_library(${fixtures} STATIC ${support})
    kv_test_settings(${fixtures})
    target_link_libraries(${fixtures} PUBLIC ${ARG_DEPS} kv_test_support GTest::gtest GTest::gmock)
    list(APPEND links ${fixtures})
  endif()
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(exe test_${prefix}_${name})
    add_executable(${exe} ${source})
    kv_test_settings(${exe})
    target_link_libraries(${exe} PRIVATE ${links} kv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_RUNS_BINARY)
      add_dependencies(${exe} kestrova)
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}." PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# What every test target sees: src/ and tests/ on the include path, and where the binary, the scratch
# folder and the source tree's data folder are. (Test code only: no game library has a path built in.)
function(kv_test_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    KESTROVA_BINARY="$<TARGET_FILE:kestrova>"
    KESTROVA_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp"
    KESTROVA_SOURCE_DATA="${PROJECT_SOURCE_DIR}/src/content/data")
endfunction()
