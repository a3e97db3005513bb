# The show for web browsers, from the same sources: emscripten's compilers
# (configured through emcmake by scripts/web.sh), its built-in SDL 1.2, and a
# libjpeg built with emcc. It makes the folder SHOW_WEB_PAGE_DIR: index.html,
# ceremony.js and ceremony.wasm, the service worker, manifest, icons and
# pictures: static files for any web server.
#
# Only the program is built here: the tools, tests and benchmarks run on the
# build machine, whose asset converter (SHOW_HOST_ASSETCONV) converts the data
# and whose frame renderer (SHOW_HOST_FRAMERENDER) draws the page's pictures.

set(SHOW_HOST_ASSETCONV "" CACHE FILEPATH "The asset converter built for the build machine")
set(SHOW_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page's files go")
if(NOT EXISTS "${SHOW_HOST_ASSETCONV}")
  message(FATAL_ERROR "SHOW_HOST_ASSETCONV must name the build machine's assetconv (scripts/web.sh builds it)")
endif()
add_executable(assetconv IMPORTED)
set_target_properties(assetconv PROPERTIES IMPORTED_LOCATION "${SHOW_HOST_ASSETCONV}")

# libjpeg: JPEG_INCLUDE_DIR and JPEG_LIBRARY name the emcc build.
find_package(JPEG REQUIRED)

# emscripten's SDL 1.2 is a compiler and linker switch; there are no threads.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
target_compile_options(PkgConfig::SDL INTERFACE -sUSE_SDL=1)
target_link_options(PkgConfig::SDL INTERFACE -sUSE_SDL=1)
add_library(Threads::Threads INTERFACE IMPORTED)

# WebAssembly's 128-bit vectors (every current browser has them): the loops
# over pixels vectorise as they do for the desktop's SSE2, and the effects'
# own WebAssembly paths use them.
add_compile_options(-msimd128)

# The page's optimisation, its own (the desktop's stays -O2): the level for
# compiling and for emcc's link-time passes (binaryen), and whether the link
# optimises across files (LTO). docs/performance.md has what each gave.
set(SHOW_WEB_OPTIMIZE "-O2" CACHE STRING "The browser build's optimisation level (-O2, -O3)")
option(SHOW_WEB_LTO "Optimise the browser build across files at link time" OFF)
set(CMAKE_CXX_FLAGS_RELEASE "${SHOW_WEB_OPTIMIZE} -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "${SHOW_WEB_OPTIMIZE} -DNDEBUG")
if(SHOW_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()

# What clang 14's C++ library lacks (std::bit_cast), supplied for every file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/web/cxx_compat.h>")

# emcc starts a Python wrapper and a node step per file; compiling the sources
# in batches (a unity build) takes the build from about four minutes to one
# on two cores. The sources are the same; should two of them ever clash in a
# batch, SHOW_WEB_UNITY=OFF builds them one by one.
option(SHOW_WEB_UNITY "Compile the browser build's sources in batches" ON)
if(SHOW_WEB_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

include(cmake/EmbedAssets.cmake)
add_subdirectory(data)
if(SHOW_WEB_LTO)
  # The embedded data are assembler symbols (.incbin), which wasm-ld's LTO
  # takes for functions: that library is compiled to plain objects.
  target_compile_options(show_data PRIVATE -fno-lto)
endif()
add_subdirectory(src)

# The program as ceremony.js + ceremony.wasm: a factory, createCeremony(settings),
# that the page calls once per play (each play gets a fresh instance). ASYNCIFY
# lets the loops hand control to the browser where they wait; no indirect call
# ever waits, which keeps the instrumentation off the drawing code.
add_executable(ceremony src/shell/main.cpp)
target_link_libraries(ceremony PRIVATE show_core show_platform)
set_target_properties(ceremony PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${SHOW_WEB_PAGE_DIR}")
target_link_options(ceremony PRIVATE
  -sASYNCIFY=1
  -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1
  -sEXPORT_NAME=createCeremony
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=33554432
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_showMusicPosition,_showFrameInputs
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString]
  -sMINIFY_HTML=0
  # The sound output's JavaScript (src/sound/sound_device_web.cpp calls it).
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/sound/sound_device_web.js")
set_property(TARGET ceremony APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/sound/sound_device_web.js")

# The page's own files beside the program: index.html, the web app manifest,
# the icons, the poster and the link preview's picture (rendered by the build
# machine's framerender: the show as it is built), and the service worker that
# keeps them all for playing offline.
set(SHOW_HOST_FRAMERENDER "" CACHE FILEPATH "The frame renderer built for the build machine")
set(SHOW_WEB_URL "" CACHE STRING
    "The address the page is served from, ending in / (link previews need absolute addresses)")
if(NOT EXISTS "${SHOW_HOST_FRAMERENDER}")
  message(FATAL_ERROR "SHOW_HOST_FRAMERENDER must name the build machine's framerender (scripts/web.sh builds it)")
endif()

# index.html: with SHOW_WEB_URL, the preview's picture and the page's own
# address are absolute, as link previews want them.
set(PAGE_URL "${SHOW_WEB_URL}")
if(SHOW_WEB_URL)
  set(PAGE_URL_TAG "<meta property=\"og:url\" content=\"${SHOW_WEB_URL}\">")
else()
  set(PAGE_URL_TAG "")
endif()
configure_file(web/index.html "${SHOW_WEB_PAGE_DIR}/index.html" @ONLY)

set(page_outputs "")
macro(page_copy source target)
  add_custom_command(
    OUTPUT "${SHOW_WEB_PAGE_DIR}/${target}"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${SHOW_WEB_PAGE_DIR}/${target}"
    DEPENDS "${source}"
    VERBATIM)
  list(APPEND page_outputs "${target}")
endmacro()
page_copy("${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" manifest.webmanifest)
foreach(size 32 48 64 128 256)
  page_copy("${CMAKE_SOURCE_DIR}/data/icons/ceremony_${size}.png" icons/ceremony_${size}.png)
endforeach()

# For profiling (bench/profile_web.mjs): the functions keep their names in
# the wasm, so that Chromium's profiler can tell them apart.
option(SHOW_WEB_PROFILING "Keep the function names in the page's wasm for profiling" OFF)
if(SHOW_WEB_PROFILING)
  target_link_options(ceremony PRIVATE --profiling-funcs)
endif()

add_custom_command(
  OUTPUT "${SHOW_WEB_PAGE_DIR}/poster.jpg" "${SHOW_WEB_PAGE_DIR}/share.jpg"
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/page_images.sh" "${SHOW_HOST_FRAMERENDER}" "${SHOW_WEB_PAGE_DIR}"
  DEPENDS "${CMAKE_SOURCE_DIR}/scripts/page_images.sh" "${SHOW_HOST_FRAMERENDER}"
  COMMENT "The page's poster and link preview picture, from framerender"
  VERBATIM)
list(APPEND page_outputs poster.jpg share.jpg)

# The service worker keeps what a play needs (share.jpg is for link previews only).
set(offline_files index.html ceremony.js ceremony.wasm manifest.webmanifest poster.jpg
    icons/ceremony_32.png icons/ceremony_48.png icons/ceremony_64.png icons/ceremony_128.png icons/ceremony_256.png)
set(offline_paths "")
foreach(file IN LISTS offline_files)
  list(APPEND offline_paths "${SHOW_WEB_PAGE_DIR}/${file}")
endforeach()
list(REMOVE_ITEM offline_paths "${SHOW_WEB_PAGE_DIR}/ceremony.js" "${SHOW_WEB_PAGE_DIR}/ceremony.wasm")
string(REPLACE ";" "," offline_list "${offline_files}")
add_custom_command(
  OUTPUT "${SHOW_WEB_PAGE_DIR}/sw.js"
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${SHOW_WEB_PAGE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
          "-DFILES=${offline_list}" -P "${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake"
  DEPENDS ceremony ${offline_paths} "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake"
  COMMENT "The page's service worker"
  VERBATIM)

list(TRANSFORM page_outputs PREPEND "${SHOW_WEB_PAGE_DIR}/")
add_custom_target(web_page ALL DEPENDS ceremony ${page_outputs} "${SHOW_WEB_PAGE_DIR}/sw.js")

# The scenes' drawing back to back in the browser, for bench/bench_web.mjs
# (target web_bench): bench_show's sceneDrawing built with the page's options,
# through the frame renderer's offline stand-ins, in a page of its own.
set(SHOW_WEB_BENCH_DIR "${CMAKE_BINARY_DIR}/bench_page")
add_executable(scene_drawing_page bench/scene_drawing_page.cpp tools/offline/frame_render.cpp
  tools/offline/offline_show.cpp tools/offline/song_table.cpp)
target_include_directories(scene_drawing_page PRIVATE "${CMAKE_SOURCE_DIR}/tools/offline")
target_link_libraries(scene_drawing_page PRIVATE show_core)
set_target_properties(scene_drawing_page PROPERTIES
  SUFFIX ".js"
  UNITY_BUILD OFF
  RUNTIME_OUTPUT_DIRECTORY "${SHOW_WEB_BENCH_DIR}")
target_link_options(scene_drawing_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)
file(WRITE "${SHOW_WEB_BENCH_DIR}/index.html"
  "<!doctype html><title>Scene drawing</title><script src=\"scene_drawing_page.js\"></script>\n")
add_custom_target(web_bench DEPENDS scene_drawing_page)

# The unit tests built for WebAssembly (target wasm_tests).
include(cmake/WebTests.cmake)
