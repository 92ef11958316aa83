# The browser build's libraries: the ones scripts/build-web-libs compiled with emscripten into
# TOPPLE_WEB_LIBS, under the same target names the desktop build gets from Debian's packages, so
# that the engine and the game link them unchanged. Nothing here searches the host's folders.
set(TOPPLE_WEB_LIBS "$ENV{HOME}/.cache/topple-web" CACHE PATH "The cache of libraries built for the browser")
if(NOT EXISTS "${TOPPLE_WEB_LIBS}/headers.name")
  message(FATAL_ERROR "No browser libraries in ${TOPPLE_WEB_LIBS}: run scripts/setup-web first")
endif()
file(STRINGS "${TOPPLE_WEB_LIBS}/headers.name" TOPPLE_WEB_HEADERS LIMIT_COUNT 1)

# topple_web_library(TARGET FOLDER INCLUDE-SUBDIR ARCHIVES...): an imported target over archives
# in <cache>/<FOLDER>/lib with headers in <cache>/<FOLDER>/include/<INCLUDE-SUBDIR>.
function(topple_web_library target folder include_subdir)
  set(root "${TOPPLE_WEB_LIBS}/${folder}")
  if(NOT EXISTS "${root}/.topple-complete")
    message(FATAL_ERROR "${root} is not a complete build: run scripts/build-web-libs")
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(a ${ARGN})
    list(APPEND archives "${root}/lib/${a}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${root}/include/${include_subdir}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${root}/include/${include_subdir}"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()

topple_web_library(PkgConfig::SDL2 sdl2-2.26.5 SDL2 libSDL2.a)
topple_web_library(PkgConfig::BULLET bullet-3.24 bullet
  libBulletDynamics.a libBulletCollision.a libLinearMath.a)
topple_web_library(SQLite::SQLite3 sqlite-3.40.1 "" libsqlite3.a)
topple_web_library(PkgConfig::IMGUI imgui-1.86 imgui libimgui.a)
set(IMGUI_INCLUDE_DIRS "${TOPPLE_WEB_LIBS}/imgui-1.86/include/imgui")
topple_web_library(PkgConfig::STB ${TOPPLE_WEB_HEADERS} stb libstb.a)
add_library(PkgConfig::STB_WINDOW ALIAS PkgConfig::STB)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TOPPLE_WEB_LIBS}/${TOPPLE_WEB_HEADERS}/include"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${TOPPLE_WEB_LIBS}/${TOPPLE_WEB_HEADERS}/include")
add_library(topple_glm INTERFACE)
target_include_directories(topple_glm SYSTEM INTERFACE "${TOPPLE_WEB_LIBS}/${TOPPLE_WEB_HEADERS}/include")
target_compile_definitions(topple_glm INTERFACE GLM_ENABLE_EXPERIMENTAL)

# One thread: the browser build runs everything on the page's main thread (no shared memory,
# so the page needs no cross-origin isolation).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# WebGL 2 comes with SDL2's canvas; nothing to link.
set(TOPPLE_GL_LIBRARIES "")

# The C++20 headers emscripten 3.1.6's standard library lacks (cmake/web-include), and C++
# exceptions (the engine catches a missing object's error in the frame loop; emscripten turns
# catching off unless asked).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
