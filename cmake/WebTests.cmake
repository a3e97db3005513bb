# The unit tests of the areas below the shell (fx, raster, sound, scene3d)
# built for WebAssembly, with the page's compiler options (128-bit vectors
# included), to run under node: build-web/show/wasm_tests/test_<area>.js. The
# desktop build's CTest runs them (tests/wasm). GoogleTest is built here from
# the sources Debian's libgtest-dev ships.
#
# Left out: what needs the desktop's world rather than the program's code
# (the SDL sound device, the libxmp and assimp cross-checks, which call
# native libraries and tools).

set(SHOW_GTEST_SOURCE "/usr/src/googletest/googletest" CACHE PATH "GoogleTest's sources (Debian's libgtest-dev)")
if(NOT EXISTS "${SHOW_GTEST_SOURCE}/src/gtest-all.cc")
  message(FATAL_ERROR "GoogleTest's sources are not in ${SHOW_GTEST_SOURCE}: apt-get install libgtest-dev")
endif()
add_library(web_gtest STATIC "${SHOW_GTEST_SOURCE}/src/gtest-all.cc" "${SHOW_GTEST_SOURCE}/src/gtest_main.cc")
target_include_directories(web_gtest SYSTEM PUBLIC "${SHOW_GTEST_SOURCE}/include" PRIVATE "${SHOW_GTEST_SOURCE}")
target_compile_definitions(web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
set_target_properties(web_gtest PROPERTIES UNITY_BUILD OFF)

set(wasm_test_skipped
  sound/sound_device_test.cpp
  sound/xmp_crosscheck_test.cpp
  scene3d/assimp_crosscheck_test.cpp)
set(wasm_test_programs "")
foreach(area fx raster sound scene3d)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${area}/*.cpp")
  foreach(skipped ${wasm_test_skipped})
    list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/tests/${skipped}")
  endforeach()
  add_executable(test_${area} ${sources})
  target_include_directories(test_${area} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(test_${area} PRIVATE show_core web_gtest)
  target_compile_definitions(test_${area} PRIVATE
    SHOW_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SHOW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Test files each define their own helpers in anonymous namespaces: one by one.
  set_target_properties(test_${area} PROPERTIES
    UNITY_BUILD OFF
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/wasm_tests")
  # node's own file system (the tests read data/ and write scratch files).
  target_link_options(test_${area} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sTOTAL_STACK=8388608 -sEXIT_RUNTIME=1)
  list(APPEND wasm_test_programs test_${area})
endforeach()
add_custom_target(wasm_tests DEPENDS ${wasm_test_programs})
