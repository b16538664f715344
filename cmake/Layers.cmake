# The layers, as the compiler sees them (docs/engine.md, "Layers"):
#   engine   src/platform/*: scene, components, maths, text layout. No third-party library.
#   backends src/platform/<backend>/ (and the file stores, the preference codec, MD5): each links
#            its libraries PRIVATE, so their headers and include folders reach no one else.
#   game     src/<data, campaign, ..., scene>, src/bot, src/app: the engine's public headers only;
#            a program (the desktop's start-up, the browser's main) also sees the public headers of
#            the backends it picks.
# src/ is on no layer's include path. Each layer offers its headers through an include root of its
# own in the build tree (links to the files under src/), so a header that is not offered cannot be
# included, and a third-party header a layer must not use stops the build with a message that says
# why (tests/CMakeLists.txt checks both).

set(SKIRMORA_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# skirmora_offer_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <root name> <header or folder under src/>...)
function(skirmora_offer_headers a_target a_scope a_root)
    set(root ${SKIRMORA_INCLUDE_ROOTS}/${a_root})
    file(REMOVE_RECURSE ${root}) # links to files that went away go with it (it never follows links)
    file(MAKE_DIRECTORY ${root})
    foreach(path IN LISTS ARGN)
        cmake_path(GET path PARENT_PATH parent)
        file(MAKE_DIRECTORY ${root}/${parent})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
    endforeach()
    target_include_directories(${a_target} ${a_scope} ${root})
endfunction()

# Third-party libraries a layer may be kept from, and the folders their headers are in. A kept
# library's headers are shadowed, ahead of every system folder, by ones that stop the build.
set(SKIRMORA_GUARDS ${CMAKE_BINARY_DIR}/layer-guards)

# skirmora_guard_library(<name> <what may use it> <folder> <subfolder>...): every header in
# <folder>/<subfolder> (the subfolder "." for the folder itself) gets a stand-in.
function(skirmora_guard_library a_name a_owner a_dir)
    if(NOT a_dir OR NOT IS_DIRECTORY ${a_dir})
        return()
    endif()
    foreach(sub IN LISTS ARGN)
        file(GLOB headers RELATIVE ${a_dir}/${sub} ${a_dir}/${sub}/*.h ${a_dir}/${sub}/*.hpp)
        foreach(header IN LISTS headers)
            file(CONFIGURE OUTPUT ${SKIRMORA_GUARDS}/${a_name}/${sub}/${header}
                CONTENT "#error \"${a_name} belongs to ${a_owner}, not to this layer (docs/engine.md, Layers)\"\n")
        endforeach()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY SKIRMORA_GUARDED_LIBRARIES ${a_name})
endfunction()

# skirmora_keep_from(<target> <library>...): the target's own sources cannot include these.
function(skirmora_keep_from a_target)
    get_property(guarded GLOBAL PROPERTY SKIRMORA_GUARDED_LIBRARIES)
    foreach(name IN LISTS ARGN)
        if(name IN_LIST guarded)
            target_include_directories(${a_target} BEFORE PRIVATE ${SKIRMORA_GUARDS}/${name})
        endif()
    endforeach()
endfunction()

# What game code must not reach, and what the engine must not reach besides.
set(SKIRMORA_DEVICE_LIBRARIES SDL curl OpenSSL)
set(SKIRMORA_ENGINE_KEPT_FROM ${SKIRMORA_DEVICE_LIBRARIES} nlohmann-json CLI11)

# The layers both builds share. Expects skirmora_md5 (the build's MD5) and skirmora_json (the JSON
# library's headers) to be defined.
function(skirmora_add_shared_layers)
    add_library(skirmora_engine STATIC ${SKIRMORA_ENGINE_SOURCES})
    skirmora_offer_headers(skirmora_engine PUBLIC engine ${SKIRMORA_ENGINE_HEADERS})
    skirmora_keep_from(skirmora_engine ${SKIRMORA_ENGINE_KEPT_FROM})
    # RunRecord's check values: the engine declares Md5, the build's backend makes it.
    target_link_libraries(skirmora_engine INTERFACE $<LINK_ONLY:skirmora_md5>)
    if(TARGET Threads::Threads)
        target_link_libraries(skirmora_engine PUBLIC Threads::Threads)
    endif()

    # The null devices: what tests, the bot, benchmarks and a scene built without devices use.
    add_library(skirmora_headless STATIC ${SKIRMORA_HEADLESS_SOURCES})
    skirmora_offer_headers(skirmora_headless PUBLIC headless ${SKIRMORA_HEADLESS_HEADERS})
    skirmora_keep_from(skirmora_headless ${SKIRMORA_ENGINE_KEPT_FROM})
    target_link_libraries(skirmora_headless PUBLIC skirmora_engine)

    add_library(skirmora_game STATIC ${SKIRMORA_GAME_SOURCES})
    skirmora_offer_headers(skirmora_game PUBLIC game ${SKIRMORA_GAME_DIRS})
    target_include_directories(skirmora_game PUBLIC ${CMAKE_BINARY_DIR}/generated)
    skirmora_keep_from(skirmora_game ${SKIRMORA_DEVICE_LIBRARIES})
    # Scene's default devices are the null ones: linked, never included.
    target_link_libraries(skirmora_game PUBLIC skirmora_engine skirmora_json INTERFACE $<LINK_ONLY:skirmora_headless>)

    # The autoplay plays through a command channel the program hands it.
    add_library(skirmora_bot STATIC ${SKIRMORA_BOT_SOURCES})
    skirmora_offer_headers(skirmora_bot PUBLIC bot bot)
    skirmora_keep_from(skirmora_bot ${SKIRMORA_DEVICE_LIBRARIES})
    target_link_libraries(skirmora_bot PUBLIC skirmora_game)

    # The preference value format of the desktop's file and the browser's storage.
    add_library(skirmora_pref_codec STATIC ${SKIRMORA_PREF_CODEC_SOURCES})
    skirmora_offer_headers(skirmora_pref_codec PUBLIC pref_codec ${SKIRMORA_PREF_CODEC_HEADERS})
    skirmora_keep_from(skirmora_pref_codec ${SKIRMORA_DEVICE_LIBRARIES})
    target_link_libraries(skirmora_pref_codec PUBLIC skirmora_engine PRIVATE skirmora_json)

    # Automation, state reports and replays: the same in both programs.
    add_library(skirmora_app STATIC ${SKIRMORA_APP_SOURCES})
    skirmora_offer_headers(skirmora_app PUBLIC app app)
    skirmora_keep_from(skirmora_app ${SKIRMORA_DEVICE_LIBRARIES})
    target_link_libraries(skirmora_app PUBLIC skirmora_game skirmora_bot skirmora_headless)
    target_compile_definitions(skirmora_app PUBLIC SKIRMORA_VERSION="${PROJECT_VERSION}")
endfunction()

# skirmora_add_backend(<target> SOURCES ... [PUBLIC_HEADERS ...] [FOLDER platform/x] [OWNS library])
# A device backend: its folder's headers are its own, PUBLIC_HEADERS are what a program may include.
# Of the device libraries it sees only the one it owns.
function(skirmora_add_backend a_target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER;OWNS" "SOURCES;PUBLIC_HEADERS")
    add_library(${a_target} STATIC ${arg_SOURCES})
    set(kept ${SKIRMORA_DEVICE_LIBRARIES})
    if(arg_OWNS)
        list(REMOVE_ITEM kept ${arg_OWNS})
    endif()
    skirmora_keep_from(${a_target} ${kept})
    if(arg_FOLDER)
        skirmora_offer_headers(${a_target} PRIVATE ${a_target}-own ${arg_FOLDER})
    endif()
    skirmora_offer_headers(${a_target} PUBLIC ${a_target} ${arg_PUBLIC_HEADERS})
    target_link_libraries(${a_target} PUBLIC skirmora_engine)
endfunction()
