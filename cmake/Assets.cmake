# The art, sounds and fonts made at build time, for the desktop and the browser build alike.
#
# skirmora_generated_assets(<target> <asset folder> [PAGE_ICONS <folder>] [FONTS <folder>])
#   Characters/  the character sprites (tools/make_sprites)
#   Gui/         the map, markers, panels, buttons, icons and pictures (tools/make_gui)
#   Icon/        the window icon, where the window and the sprite lookup find it (tools/make_icon)
#   sounds/      every clip of the sound table and the battle music (tools/make_sounds)
#   PAGE_ICONS   the page's 192 and 512 px icons into that folder
#   FONTS        the two fonts cut down to the characters of the game's texts, as woff2 (the
#                desktop reads the system's fonts whole)
# The target is built with ALL; programs that read the folder depend on it.
# skirmora_sized_icons (below) draws the icon at other sizes: the page's, the desktop theme's.
function(skirmora_generated_assets a_target a_dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PAGE_ICONS;FONTS" "")
    find_program(SKIRMORA_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(tools ${CMAKE_SOURCE_DIR}/tools)
    set(raster ${tools}/make_sprites/raster.py)

    set(sprites ${a_dir}/Characters/.generated)
    add_custom_command(OUTPUT ${sprites}
        COMMAND ${SKIRMORA_PYTHON} ${tools}/make_sprites/make_sprites.py ${a_dir}/Characters
        COMMAND ${CMAKE_COMMAND} -E touch ${sprites}
        DEPENDS ${tools}/make_sprites/make_sprites.py ${raster}
        COMMENT "Drawing the character sprites" VERBATIM)

    set(gui ${a_dir}/Gui/.generated)
    file(GLOB gui_scripts CONFIGURE_DEPENDS ${tools}/make_gui/*.py)
    add_custom_command(OUTPUT ${gui}
        COMMAND ${SKIRMORA_PYTHON} ${tools}/make_gui/make_gui.py ${a_dir}/Gui
        COMMAND ${CMAKE_COMMAND} -E touch ${gui}
        DEPENDS ${gui_scripts} ${raster}
        COMMENT "Drawing the interface art" VERBATIM)

    set(icon_outputs ${a_dir}/Icon/gui_icon.png)
    add_custom_command(OUTPUT ${icon_outputs}
        COMMAND ${SKIRMORA_PYTHON} ${tools}/make_icon/make_icon.py ${icon_outputs}
        DEPENDS ${tools}/make_icon/make_icon.py
        COMMENT "Drawing the window icon" VERBATIM)
    if(arg_PAGE_ICONS)
        skirmora_sized_icons(page_icons ${arg_PAGE_ICONS}/icon-<size>.png 192 512)
        list(APPEND icon_outputs ${page_icons})
    endif()

    set(sounds ${a_dir}/sounds/sounds.stamp)
    add_custom_command(OUTPUT ${sounds}
        COMMAND ${SKIRMORA_PYTHON} ${tools}/make_sounds/make_sounds.py ${a_dir}/sounds
                --names ${CMAKE_SOURCE_DIR}/src/scene/SoundClips.h --stamp ${sounds}
        DEPENDS ${tools}/make_sounds/make_sounds.py ${CMAKE_SOURCE_DIR}/src/scene/SoundClips.h
        COMMENT "Synthesising the sound clips" VERBATIM)

    set(outputs ${sprites} ${gui} ${icon_outputs} ${sounds})
    if(arg_FONTS)
        # Debian's own interpreter: it has fontTools and brotli.
        set(fonts ${arg_FONTS}/.generated)
        add_custom_command(OUTPUT ${fonts}
            COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/tools/subset_fonts.py ${arg_FONTS}
                    ${SKIRMORA_TEXT_SOURCES}
            COMMAND ${CMAKE_COMMAND} -E touch ${fonts}
            DEPENDS ${CMAKE_SOURCE_DIR}/web/tools/subset_fonts.py ${SKIRMORA_TEXT_SOURCES}
            COMMENT "Subsetting the fonts" VERBATIM)
        list(APPEND outputs ${fonts})
    endif()
    add_custom_target(${a_target} ALL DEPENDS ${outputs})
endfunction()

# skirmora_sized_icons(<outputs variable> <path with <size> in it> <size>...): the icon drawn at
# each size of its own (small ones stay crisp); the variable gets the files.
function(skirmora_sized_icons a_outputs a_pattern)
    find_program(SKIRMORA_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(tool ${CMAKE_SOURCE_DIR}/tools/make_icon/make_icon.py)
    set(outputs)
    foreach(size IN LISTS ARGN)
        string(REPLACE "<size>" ${size} png ${a_pattern})
        add_custom_command(OUTPUT ${png}
            COMMAND ${SKIRMORA_PYTHON} ${tool} --size ${size} ${png}
            DEPENDS ${tool}
            COMMENT "Drawing the ${size} px icon" VERBATIM)
        list(APPEND outputs ${png})
    endforeach()
    set(${a_outputs} ${outputs} PARENT_SCOPE)
endfunction()
