# The browser build (emcmake cmake): the same game on a 2D canvas, through the web backends of the
# device seams in src/platform/web/ and the entry point in src/app/web/. Everything it serves lands
# in ${CMAKE_BINARY_DIR}/site: the page, the program, the art, the sounds and the fonts.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()

# Exceptions stay in wasm (the JSON library throws on bad input that the game catches). No fused
# multiply-adds (clang contracts a * b + c by default): the browser must fight the battles the
# desktop fights, to the bit (CMakeLists.txt says why).
add_compile_options(-Wall -Wextra -Wpedantic -fno-fast-math -ffp-contract=off -fwasm-exceptions)
add_link_options(-fwasm-exceptions)

include(settings/build-settings.cmake)
configure_file(settings/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)

# Header-only libraries from the system get a folder of their own: /usr/include itself would bring
# the host's libc headers into the wasm build.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
if(NOT EXISTS ${WEB_INCLUDE}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()

set(WEB_SITE ${CMAKE_BINARY_DIR}/site)

include(cmake/Sources.cmake)
include(cmake/Layers.cmake)
include(cmake/Assets.cmake)

add_library(skirmora_json INTERFACE)
target_include_directories(skirmora_json SYSTEM INTERFACE ${WEB_INCLUDE})
# The browser has no crypto library: MD5 written out.
add_library(skirmora_md5 STATIC ${SKIRMORA_WEB_MD5_SOURCES})
# It logs through the engine, which it serves: the two static libraries link each other.
target_link_libraries(skirmora_md5 PRIVATE skirmora_engine)

skirmora_add_shared_layers()

# --- the browser's backends: canvas, Web Audio, fetch, local storage, downloads ----------------
skirmora_add_backend(skirmora_web SOURCES ${SKIRMORA_WEB_SOURCES} FOLDER platform/web
    PUBLIC_HEADERS ${SKIRMORA_WEB_PUBLIC_HEADERS})
target_link_libraries(skirmora_web PUBLIC skirmora_headless skirmora_pref_codec PRIVATE skirmora_json)

# --- the browser's program: its main picks the backends ----------------------------------------
add_executable(skirmora ${SKIRMORA_WEB_MAIN_SOURCES})
target_link_libraries(skirmora PRIVATE skirmora_app skirmora_web)
set_target_properties(skirmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE} SUFFIX ".js"
                      LINK_DEPENDS ${SKIRMORA_WEB_GLUE})
target_link_options(skirmora PRIVATE
    --js-library ${SKIRMORA_WEB_GLUE}
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=ccall,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    $<$<CONFIG:Release>:-O2>)

# --- assets: the desktop build's, into the site's asset folder, with the page's icons and fonts --
skirmora_generated_assets(skirmora_web_assets ${WEB_SITE}/assets PAGE_ICONS ${WEB_SITE} FONTS ${WEB_SITE}/fonts)

# The page itself, then the list of every served file (the sprite names and the offline cache).
set(PAGE_STAMP ${WEB_SITE}/.page)
add_custom_command(OUTPUT ${PAGE_STAMP}
    COMMAND ${CMAKE_COMMAND} -E copy ${SKIRMORA_WEB_PAGE_FILES} ${WEB_SITE}/
    COMMAND ${CMAKE_COMMAND} -E touch ${PAGE_STAMP}
    DEPENDS ${SKIRMORA_WEB_PAGE_FILES}
    COMMENT "Copying the page" VERBATIM)
add_custom_target(skirmora_web_page ALL DEPENDS ${PAGE_STAMP})
add_custom_target(skirmora_web_manifest ALL
    COMMAND ${SKIRMORA_PYTHON} ${CMAKE_SOURCE_DIR}/web/tools/make_manifest.py ${WEB_SITE}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/tools/make_manifest.py
    COMMENT "Listing the served files" VERBATIM)
add_dependencies(skirmora_web_manifest skirmora skirmora_web_assets skirmora_web_page)
