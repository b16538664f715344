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
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
if(NOT EXISTS ${WEB_INCLUDE}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()

set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_ASSETS ${WEB_SITE}/assets)
# Debian's own interpreter: it has fontTools and brotli for the fonts.
set(WEB_PYTHON /usr/bin/python3)

# --- engine layer: the shared sources, with web backends instead of SDL, curl and OpenSSL -------
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/headless/*.cpp
     src/platform/web/*.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/Md5.cpp)
add_library(skirmora_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(skirmora_platform PUBLIC src ${CMAKE_BINARY_DIR}/generated)
target_include_directories(skirmora_platform SYSTEM PUBLIC ${WEB_INCLUDE})

include(cmake/GameLibrary.cmake)

# The automation pieces of the desktop program, and the browser's entry point.
file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp)
set(STATE_REPORT ${CMAKE_SOURCE_DIR}/src/app/StateReport.cpp)
add_executable(skirmora ${WEB_APP_SOURCES} src/app/ScriptRunner.cpp ${STATE_REPORT} src/app/LayoutReport.cpp
               src/app/Tapping.cpp src/app/RunReplay.cpp src/app/RunVetting.cpp src/app/RunSetup.cpp
               src/app/ReplayControls.cpp src/app/GameStart.cpp)
target_link_libraries(skirmora PRIVATE skirmora_game)
target_compile_definitions(skirmora PRIVATE SKIRMORA_VERSION="${PROJECT_VERSION}")
set(WEB_GLUE ${CMAKE_SOURCE_DIR}/src/platform/web/skirmora_glue.js)
set_target_properties(skirmora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE} SUFFIX ".js"
                      LINK_DEPENDS ${WEB_GLUE})
target_link_options(skirmora PRIVATE
    --js-library ${WEB_GLUE}
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=ccall,addRunDependency,removeRunDependency
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    $<$<CONFIG:Release>:-O2>)

# --- assets: the desktop build's generators, into the site's asset folder ----------------------
find_program(GEN_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(SPRITES_STAMP ${WEB_ASSETS}/Characters/.generated)
add_custom_command(OUTPUT ${SPRITES_STAMP}
    COMMAND ${GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_sprites/make_sprites.py ${WEB_ASSETS}/Characters
    COMMAND ${CMAKE_COMMAND} -E touch ${SPRITES_STAMP}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_sprites/make_sprites.py ${CMAKE_SOURCE_DIR}/tools/make_sprites/raster.py
    COMMENT "Drawing the character sprites" VERBATIM)
set(GUI_ART_STAMP ${WEB_ASSETS}/Gui/.generated)
file(GLOB GUI_ART_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_gui/*.py)
add_custom_command(OUTPUT ${GUI_ART_STAMP}
    COMMAND ${GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_gui/make_gui.py ${WEB_ASSETS}/Gui
    COMMAND ${CMAKE_COMMAND} -E touch ${GUI_ART_STAMP}
    DEPENDS ${GUI_ART_SCRIPTS} ${CMAKE_SOURCE_DIR}/tools/make_sprites/raster.py
    COMMENT "Drawing the interface art" VERBATIM)
set(WEB_ICON ${WEB_ASSETS}/Icon/gui_icon.png)
add_custom_command(OUTPUT ${WEB_ICON} ${WEB_SITE}/icon-192.png ${WEB_SITE}/icon-512.png
    COMMAND ${GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_icon/make_icon.py ${WEB_ICON}
    COMMAND ${GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_icon/make_icon.py --size 192 ${WEB_SITE}/icon-192.png
    COMMAND ${GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_icon/make_icon.py --size 512 ${WEB_SITE}/icon-512.png
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icon/make_icon.py
    COMMENT "Drawing the icons" VERBATIM)
set(SOUNDS_STAMP ${WEB_ASSETS}/sounds/sounds.stamp)
add_custom_command(OUTPUT ${SOUNDS_STAMP}
    COMMAND ${GEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_sounds/make_sounds.py ${WEB_ASSETS}/sounds
            --names ${CMAKE_SOURCE_DIR}/src/scene/SoundClips.h --stamp ${SOUNDS_STAMP}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_sounds/make_sounds.py ${CMAKE_SOURCE_DIR}/src/scene/SoundClips.h
    COMMENT "Synthesising the sound clips" VERBATIM)

# Fonts: only the characters the game's own texts use, as woff2.
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS src/localisation/*.cpp src/scene/*.cpp
     src/presentation/*.cpp src/data/*.cpp src/campaign/*.cpp src/online/*.cpp)
set(FONTS_STAMP ${WEB_SITE}/fonts/.generated)
add_custom_command(OUTPUT ${FONTS_STAMP}
    COMMAND ${WEB_PYTHON} ${CMAKE_SOURCE_DIR}/web/tools/subset_fonts.py ${WEB_SITE}/fonts ${WEB_TEXT_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${FONTS_STAMP}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/tools/subset_fonts.py ${WEB_TEXT_SOURCES}
    COMMENT "Subsetting the fonts" VERBATIM)

# The page itself, then the list of every served file (the sprite names and the offline cache).
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
set(PAGE_STAMP ${WEB_SITE}/.page)
add_custom_command(OUTPUT ${PAGE_STAMP}
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE_FILES} ${WEB_SITE}/
    COMMAND ${CMAKE_COMMAND} -E touch ${PAGE_STAMP}
    DEPENDS ${WEB_PAGE_FILES}
    COMMENT "Copying the page" VERBATIM)
add_custom_target(skirmora_web_assets ALL
    DEPENDS ${SPRITES_STAMP} ${GUI_ART_STAMP} ${WEB_ICON} ${SOUNDS_STAMP} ${FONTS_STAMP} ${PAGE_STAMP})
add_custom_target(skirmora_web_manifest ALL
    COMMAND ${GEN_PYTHON} ${CMAKE_SOURCE_DIR}/web/tools/make_manifest.py ${WEB_SITE}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/tools/make_manifest.py
    COMMENT "Listing the served files" VERBATIM)
add_dependencies(skirmora_web_manifest skirmora skirmora_web_assets)
