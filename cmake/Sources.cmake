# Every source and header of the build, by layer: the one place that globs (CONFIGURE_DEPENDS, so a
# new file joins its layer at the next build) or lists. CMakeLists.txt and cmake/Web.cmake make
# their targets from these lists; cmake/Layers.cmake says which layer may see which headers.
set(SRC ${CMAKE_SOURCE_DIR}/src)

# --- the engine: scene, components, maths, text layout; no third-party library ----------------
file(GLOB SKIRMORA_ENGINE_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/*.cpp)
file(GLOB SKIRMORA_ENGINE_HEADERS RELATIVE ${SRC} CONFIGURE_DEPENDS ${SRC}/platform/*.h)

# Backends that live beside the engine's own files: the desktop's file stores, the preference
# value format both stores write (it is JSON), MD5 (OpenSSL on the desktop) and the null devices
# of Services::Headless(). Their headers but Md5.h and Services.h are theirs, not the engine's.
set(SKIRMORA_FILES_NAMES FilePrefStore FileRunStore DirectoryTransfer)
set(SKIRMORA_PREF_CODEC_NAMES PrefValueCodec)
foreach(part FILES PREF_CODEC)
    set(SKIRMORA_${part}_SOURCES)
    set(SKIRMORA_${part}_HEADERS)
    foreach(name IN LISTS SKIRMORA_${part}_NAMES)
        list(APPEND SKIRMORA_${part}_SOURCES ${SRC}/platform/${name}.cpp)
        list(APPEND SKIRMORA_${part}_HEADERS platform/${name}.h)
    endforeach()
    list(REMOVE_ITEM SKIRMORA_ENGINE_SOURCES ${SKIRMORA_${part}_SOURCES})
    list(REMOVE_ITEM SKIRMORA_ENGINE_HEADERS ${SKIRMORA_${part}_HEADERS})
endforeach()
list(REMOVE_ITEM SKIRMORA_ENGINE_SOURCES ${SRC}/platform/Md5.cpp ${SRC}/platform/Services.cpp)

# --- the device backends: one folder each -----------------------------------------------------
file(GLOB SKIRMORA_HEADLESS_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/headless/*.cpp)
list(APPEND SKIRMORA_HEADLESS_SOURCES ${SRC}/platform/Services.cpp)
file(GLOB SKIRMORA_HEADLESS_HEADERS RELATIVE ${SRC} CONFIGURE_DEPENDS ${SRC}/platform/headless/*.h)
file(GLOB SKIRMORA_SDL_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/sdl/*.cpp)
file(GLOB SKIRMORA_CURL_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/curl/*.cpp)
file(GLOB SKIRMORA_WEB_SOURCES CONFIGURE_DEPENDS ${SRC}/platform/web/*.cpp)
list(REMOVE_ITEM SKIRMORA_WEB_SOURCES ${SRC}/platform/web/Md5Web.cpp)
set(SKIRMORA_DESKTOP_MD5_SOURCES ${SRC}/platform/Md5.cpp)
set(SKIRMORA_WEB_MD5_SOURCES ${SRC}/platform/web/Md5Web.cpp)
set(SKIRMORA_WEB_GLUE ${SRC}/platform/web/skirmora_glue.js)

# What a backend offers the program that picks it: headers free of the backend's own libraries.
# The rest of the folder (the SDL renderer, its font and texture caches) only the backend sees.
set(SKIRMORA_SDL_PUBLIC_HEADERS platform/sdl/OffscreenWindow.h platform/sdl/SdlApp.h platform/sdl/SdlAudio.h
    platform/sdl/SdlTransfer.h platform/sdl/SdlWindow.h)
set(SKIRMORA_CURL_PUBLIC_HEADERS platform/curl/CurlHttpClient.h)
file(GLOB SKIRMORA_WEB_PUBLIC_HEADERS RELATIVE ${SRC} CONFIGURE_DEPENDS ${SRC}/platform/web/*.h)
list(REMOVE_ITEM SKIRMORA_WEB_PUBLIC_HEADERS platform/web/WebRenderer.h)

# --- the game: the same for the desktop and the browser ------------------------------------------
set(SKIRMORA_GAME_DIRS data campaign battle persistence localisation presentation online scene)
set(SKIRMORA_GAME_SOURCES)
foreach(dir IN LISTS SKIRMORA_GAME_DIRS)
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${SRC}/${dir}/*.cpp)
    list(APPEND SKIRMORA_GAME_SOURCES ${dir_sources})
endforeach()
# The texts the browser's font subsets must cover.
set(SKIRMORA_TEXT_SOURCES ${SKIRMORA_GAME_SOURCES})
list(FILTER SKIRMORA_TEXT_SOURCES INCLUDE REGEX "/src/(localisation|scene|presentation|data|campaign|online)/")

# --- the autoplay: above the game, below the program ------------------------------------------
file(GLOB SKIRMORA_BOT_SOURCES CONFIGURE_DEPENDS ${SRC}/bot/*.cpp)

# --- the program: automation and replays for both builds, then each build's own entry -----------
file(GLOB SKIRMORA_APP_SOURCES CONFIGURE_DEPENDS ${SRC}/app/*.cpp)
# The desktop's own: its command line, its start-up over SDL and curl, the run checker (a replay
# drawn offscreen through SDL). Each program's main.
set(SKIRMORA_DESKTOP_SOURCES ${SRC}/app/GameApp.cpp ${SRC}/app/CommandLine.cpp ${SRC}/app/RunCheck.cpp)
set(SKIRMORA_DESKTOP_MAIN ${SRC}/app/main.cpp)
set(SKIRMORA_RUN_CHECK_MAIN ${SRC}/app/run_check_main.cpp)
list(REMOVE_ITEM SKIRMORA_APP_SOURCES ${SKIRMORA_DESKTOP_SOURCES} ${SKIRMORA_DESKTOP_MAIN} ${SKIRMORA_RUN_CHECK_MAIN})
file(GLOB SKIRMORA_WEB_MAIN_SOURCES CONFIGURE_DEPENDS ${SRC}/app/web/*.cpp)
# The page the browser's program runs in.
file(GLOB SKIRMORA_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.webmanifest)

# --- tests, benchmarks, fuzzers, the highscore service ------------------------------------------
file(GLOB SKIRMORA_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
file(GLOB SKIRMORA_TEST_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tools/*.cpp)
file(GLOB SKIRMORA_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
# The window benchmarks' yardstick: plain SDL2, nothing of the game.
set(SKIRMORA_MINIMAL_SDL_SOURCES ${CMAKE_SOURCE_DIR}/bench/minimal_sdl.cpp)
list(REMOVE_ITEM SKIRMORA_BENCH_SOURCES ${SKIRMORA_MINIMAL_SDL_SOURCES})
file(GLOB SKIRMORA_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*Fuzz.cpp)
set(SERVER ${CMAKE_SOURCE_DIR}/server)
file(GLOB SKIRMORA_HIGHSCORE_SOURCES CONFIGURE_DEPENDS ${SERVER}/src/*.cpp)
set(SKIRMORA_HIGHSCORE_MAIN ${SERVER}/src/main.cpp)
list(REMOVE_ITEM SKIRMORA_HIGHSCORE_SOURCES ${SKIRMORA_HIGHSCORE_MAIN})
set(SKIRMORA_VERIFIER_MAIN ${SERVER}/src/verifier/main.cpp)
set(SKIRMORA_HIGHSCORE_SEED_SOURCES ${SERVER}/bench/SeedResults.cpp)
set(SKIRMORA_RUN_VARIANTS_SOURCES ${SERVER}/bench/RunVariants.cpp)
file(GLOB SKIRMORA_HIGHSCORE_TEST_SOURCES CONFIGURE_DEPENDS ${SERVER}/tests/*.cpp)
