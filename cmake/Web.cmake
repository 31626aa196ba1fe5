# The browser build: the same sources through emscripten, linked against the libraries that
# scripts/web built from Debian's sources into RINGSHOT_WEB_PREFIX. The header-only nlohmann-json and glm are
# linked into the prefix from the system's headers. Only the game itself:
# the tests, tools and benchmarks run natively. The developer tuning panel stays out.
set(WEB_PREFIX "${RINGSHOT_WEB_PREFIX}")
# The pragmas for GCC's own warnings are unknown to emscripten's clang.
add_compile_options(-Wno-unknown-warning-option)
# Its libc++ has coroutines under std::experimental only (web/include/coroutine names them
# in std); EM_ASM's arguments are $0, $1...
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
# clang, unlike GCC, reports unused constants; the native build keeps them honest enough.
add_compile_options(-Wno-unused-const-variable)
if(NOT EXISTS "${WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in '${WEB_PREFIX}': build with scripts/web build")
endif()

# The browser's FreeType has the CFF driver alone (scripts/web): a font of any other kind
# would draw no text at all.
if(NOT EXISTS "${RINGSHOT_WEB_FONT}")
  message(FATAL_ERROR "no browser font at '${RINGSHOT_WEB_FONT}': build with scripts/web build")
endif()
file(READ "${RINGSHOT_WEB_FONT}" WEB_FONT_TAG LIMIT 4 HEX)
if(NOT WEB_FONT_TAG STREQUAL "4f54544f")
  message(FATAL_ERROR "the browser font '${RINGSHOT_WEB_FONT}' is not an OpenType font with CFF outlines "
                      "(it starts with '${WEB_FONT_TAG}', not 'OTTO'): the browser's FreeType reads no other")
endif()

add_library(web_libs INTERFACE)
target_include_directories(web_libs SYSTEM INTERFACE "${CMAKE_SOURCE_DIR}/web/include" "${WEB_PREFIX}/include" "${WEB_PREFIX}/include/SDL2"
  "${WEB_PREFIX}/include/bullet" "${WEB_PREFIX}/include/freetype2")
target_link_libraries(web_libs INTERFACE
  "${WEB_PREFIX}/lib/libSDL2_mixer.a" "${WEB_PREFIX}/lib/libSDL2.a"
  "${WEB_PREFIX}/lib/libBulletDynamics.a" "${WEB_PREFIX}/lib/libBulletCollision.a"
  "${WEB_PREFIX}/lib/libLinearMath.a" "${WEB_PREFIX}/lib/libfreetype.a"
  "${WEB_PREFIX}/lib/libsqlite3.a" "${WEB_PREFIX}/lib/libpng16.a" "${WEB_PREFIX}/lib/libz.a")

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/levels/*.cpp src/rings/*.cpp src/player/*.cpp src/looks/*.cpp
  src/ui/*.cpp src/shop/*.cpp src/settings/*.cpp src/host/*.cpp src/tuning/*.cpp
  src/scene/*.cpp src/app/*.cpp)
add_executable(ringshot src/main.cpp ${ENGINE_SOURCES} ${GAME_SOURCES})
target_include_directories(ringshot PRIVATE src)
# The content's readers and the scene's builders run once, at start-up: built for size.
# The code that runs in play stays at the build type's optimisation, the factories that make
# each stage and ball during play included.
file(GLOB WEB_ONCE_SOURCES CONFIGURE_DEPENDS src/scene/*Builder.cpp)
list(REMOVE_ITEM WEB_ONCE_SOURCES "${CMAKE_SOURCE_DIR}/src/scene/PlayerBuilder.cpp")
list(APPEND WEB_ONCE_SOURCES src/scene/GameScene.cpp
  src/levels/ContentLoader.cpp src/looks/ThemeLoader.cpp src/shop/ShopLoader.cpp
  src/engine/ContentFields.cpp src/app/LevelChecker.cpp src/app/LevelPlot.cpp src/app/RunReport.cpp)
set_source_files_properties(${WEB_ONCE_SOURCES} PROPERTIES COMPILE_OPTIONS -Os)
target_compile_definitions(ringshot PRIVATE RINGSHOT_SOURCE_CONTENT_DIR="/content")
target_link_libraries(ringshot PRIVATE web_libs)
set_target_properties(ringshot PROPERTIES SUFFIX ".html" LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html")
# WebGL 2 as it is, without the emulation of GLES's client-side arrays (the renderer draws
# from buffers only): that emulation asks WebGL for the element buffer at every vertex array
# bound and walks the attributes before every draw, on the page's main thread.
target_link_options(ringshot PRIVATE
  -sUSE_SDL=0 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH
  -lidbfs.js -sMINIFY_HTML=0 -sENVIRONMENT=web
  # The renderer needs WebGL 2's core alone: turning on every extension the browser offers
  # took about 25 ms of the context's creation, before the first frame.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # SDL's Web Audio code needs these JS helpers; kept in a response file, out of reach of
  # the shell's and ninja's own '$'.
  "@${CMAKE_SOURCE_DIR}/web/link-flags.rsp"
  --shell-file "${CMAKE_SOURCE_DIR}/web/shell.html"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"FS\",\"IDBFS\",\"ENV\",\"addRunDependency\",\"removeRunDependency\"]"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_ringshot_store_int\",\"_ringshot_report\",\"_ringshot_page_hidden\",\"_ringshot_page_touched\",\"_ringshot_page_handed_over\",\"_ringshot_sounds_arrived\",\"_ringshot_textures_arrived\",\"_ringshot_shows_picture\"]"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${RINGSHOT_WEB_FONT}@/fonts/ringshot.otf"
  "SHELL:--exclude-file *.md")
# With RINGSHOT_WEB_SOUNDS (scripts/web makes the effect clips there as Ogg) no sound is in the
# data file: web/make_site.mjs packs the Ogg clips and music into a file of their own, which
# the page fetches after the first frame.
if(RINGSHOT_WEB_SOUNDS)
  target_link_options(ringshot PRIVATE "SHELL:--exclude-file */content/sounds/*.wav"
    "SHELL:--exclude-file */content/sounds/*.ogg")
# Otherwise the compressed music, where there is one, in place of the raw one.
elseif(EXISTS "${CMAKE_SOURCE_DIR}/content/sounds/bgm.ogg")
  target_link_options(ringshot PRIVATE "SHELL:--exclude-file *bgm.wav")
endif()
# RINGSHOT_WEB_LATE_TEXTURES: name patterns of pictures no screen before the loading screen's
# end shows; they stay out of the data file, and make_site packs them into a file the page
# fetches after the first frame.
foreach(pattern IN LISTS RINGSHOT_WEB_LATE_TEXTURES)
  target_link_options(ringshot PRIVATE "SHELL:--exclude-file */content/textures/${pattern}")
endforeach()
