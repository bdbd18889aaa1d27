# The browser build's libraries: built from Debian's source packages by tools/web/build_deps.sh into
# KESTROVA_WEB_PREFIX, OpenAL from Emscripten, and the header-only ones from the system's headers
# (through links to their own folders only, never the whole of /usr/include, whose C library is
# the desktop's).
if(NOT KESTROVA_WEB_PREFIX)
  message(FATAL_ERROR "KESTROVA_WEB_PREFIX is not set: configure through tools/web/build.sh")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${KESTROVA_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${KESTROVA_WEB_PREFIX})

set(web_headers ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(folder glm nlohmann CLI tweeny spdlog fmt stb)
  file(CREATE_LINK /usr/include/${folder} ${web_headers}/${folder} SYMBOLIC)
endforeach()
# The system's stb headers are only the declarations: build_deps.sh compiles their implementations.
add_library(kv_web_headers INTERFACE)
target_include_directories(kv_web_headers SYSTEM INTERFACE ${web_headers} ${web_headers}/stb)

add_library(glm::glm INTERFACE IMPORTED)
target_link_libraries(glm::glm INTERFACE kv_web_headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE kv_web_headers)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_link_libraries(CLI11::CLI11 INTERFACE kv_web_headers)
# spdlog in its header-only form; fmt compiled once, by platform/log/fmt_library_web.cpp (Debian
# builds both as compiled libraries, and ships fmt's implementation as a header).
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_link_libraries(spdlog::spdlog INTERFACE kv_web_headers)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY=1)

set(web_lib ${KESTROVA_WEB_PREFIX}/lib)
set(web_include ${KESTROVA_WEB_PREFIX}/include)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${web_include}/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${web_lib}/libSDL2.a)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${web_include})
target_link_libraries(SQLite::SQLite3 INTERFACE ${web_lib}/libsqlite3.a)
add_library(SQLiteCpp INTERFACE IMPORTED)
target_include_directories(SQLiteCpp SYSTEM INTERFACE ${web_include})
target_link_libraries(SQLiteCpp INTERFACE ${web_lib}/libSQLiteCpp.a SQLite::SQLite3)

add_library(kv_bullet INTERFACE)
target_include_directories(kv_bullet SYSTEM INTERFACE ${web_include}/bullet)
target_link_libraries(kv_bullet INTERFACE ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
                      ${web_lib}/libLinearMath.a)

add_library(kv_openal INTERFACE)
target_link_libraries(kv_openal INTERFACE -lopenal)

add_library(kv_imgui INTERFACE)
target_include_directories(kv_imgui SYSTEM INTERFACE ${web_include}/imgui)
target_link_libraries(kv_imgui INTERFACE ${web_lib}/libimgui.a ${web_lib}/libstb.a SDL2::SDL2)

add_library(kv_stb INTERFACE)
target_link_libraries(kv_stb INTERFACE kv_web_headers ${web_lib}/libstb.a)

add_library(kv_tweeny INTERFACE)
target_link_libraries(kv_tweeny INTERFACE kv_web_headers)

# WebGL 2 is the GLES 3.0 the renderer already speaks; Emscripten's own GL layer stands where
# libepoxy is on the desktop.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_libraries(PkgConfig::EPOXY INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)

add_library(Threads::Threads INTERFACE IMPORTED)
