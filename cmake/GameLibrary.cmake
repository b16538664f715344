# The game itself, the same for the desktop and the browser build: catalogues, campaign, battle,
# persistence, texts, presentation, online, scene. Needs skirmora_platform defined first.
set(GAME_DIRS data campaign battle persistence localisation presentation online scene)
set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND GAME_SOURCES ${dir_sources})
endforeach()
add_library(skirmora_game STATIC ${GAME_SOURCES})
target_link_libraries(skirmora_game PUBLIC skirmora_platform)
