# Every outside library the project uses, found once here and exposed as imported targets.
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)
find_package(OpenAL REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

add_library(kv_bullet INTERFACE)
target_include_directories(kv_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(kv_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(kv_openal INTERFACE)
target_include_directories(kv_openal SYSTEM INTERFACE ${OPENAL_INCLUDE_DIR})
target_link_libraries(kv_openal INTERFACE ${OPENAL_LIBRARY})

# Debian ships Dear ImGui as a static library whose font code needs libstb linked after it.
find_library(IMGUI_LIBRARY imgui REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(kv_imgui INTERFACE)
target_include_directories(kv_imgui SYSTEM INTERFACE /usr/include/imgui)
target_link_libraries(kv_imgui INTERFACE ${IMGUI_LIBRARY} ${STB_LIBRARY} SDL2::SDL2 PkgConfig::EPOXY)

add_library(kv_stb INTERFACE)
target_include_directories(kv_stb SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(kv_stb INTERFACE ${STB_LIBRARY})

# tweeny is header-only with no CMake package.
add_library(kv_tweeny INTERFACE)
