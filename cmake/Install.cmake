# `cmake --install build --prefix P`: the program, its assets, the highscore service (and the other
# programs that serve it), the menu entry, icons, AppStream metainfo and manual pages, laid out as
# a desktop expects them:
#   P/bin/skirmora                     P/share/skirmora/            (the assets)
#   P/share/applications/ID.desktop    P/share/icons/hicolor/*/apps/ID.{png,svg}
#   P/share/metainfo/ID.metainfo.xml   P/share/man/man6/skirmora.6, man1/skirmora-highscore.1,
#                                      man1/skirmora-verifier.1, man1/skirmora-run-check.1
# The program finds its assets from its own place (AssetLocation), so P can be anywhere.
include(GNUInstallDirs)

set(SKIRMORA_APP_ID org.skirmora.Skirmora)
set(SKIRMORA_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/skirmora)
# The same path as the program sees it from its folder (both are relative to the prefix).
file(RELATIVE_PATH SKIRMORA_ASSETS_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${SKIRMORA_INSTALL_ASSETS})
target_compile_definitions(skirmora_engine PRIVATE SKIRMORA_ASSETS_FROM_PROGRAM="${SKIRMORA_ASSETS_FROM_PROGRAM}")

# --- programs ----------------------------------------------------------------------------------
install(TARGETS skirmora skirmora-highscore skirmora-verifier skirmora-run-check
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# --- assets: the build tree's asset folder, without the generators' stamps ------------------------
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${SKIRMORA_INSTALL_ASSETS}
    PATTERN ".generated" EXCLUDE
    PATTERN "*.stamp" EXCLUDE)

# --- desktop entry, icons, metainfo ------------------------------------------------------------------
set(SKIRMORA_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(SKIRMORA_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
install(FILES ${SKIRMORA_PACKAGING}/${SKIRMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Screenshots are named by address; the project's public site stands in for its repository.
set(SKIRMORA_SCREENSHOT_URL "${SKIRMORA_MAKER_WEBSITE}/screenshots" CACHE STRING
    "Where the screenshots named in the AppStream metainfo are served")
configure_file(${SKIRMORA_PACKAGING}/${SKIRMORA_APP_ID}.metainfo.xml.in
    ${SKIRMORA_DESKTOP_OUT}/${SKIRMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${SKIRMORA_DESKTOP_OUT}/${SKIRMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme's sizes (cmake/Assets.cmake) and the scalable one.
set(SKIRMORA_ICON_TOOL ${CMAKE_SOURCE_DIR}/tools/make_icon)
set(SKIRMORA_THEME_SIZES 48 64 128 256 512)
skirmora_sized_icons(SKIRMORA_THEME_ICONS ${SKIRMORA_DESKTOP_OUT}/icons/<size>/${SKIRMORA_APP_ID}.png
    ${SKIRMORA_THEME_SIZES})
foreach(size IN LISTS SKIRMORA_THEME_SIZES)
    install(FILES ${SKIRMORA_DESKTOP_OUT}/icons/${size}/${SKIRMORA_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(SKIRMORA_SVG_ICON ${SKIRMORA_DESKTOP_OUT}/icons/scalable/${SKIRMORA_APP_ID}.svg)
add_custom_command(OUTPUT ${SKIRMORA_SVG_ICON}
    COMMAND ${SKIRMORA_PYTHON} ${SKIRMORA_ICON_TOOL}/make_icon_svg.py ${SKIRMORA_SVG_ICON}
    DEPENDS ${SKIRMORA_ICON_TOOL}/make_icon_svg.py ${SKIRMORA_ICON_TOOL}/make_icon.py
    COMMENT "Drawing the scalable desktop icon"
    VERBATIM)
install(FILES ${SKIRMORA_SVG_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# --- manual pages: the options straight from each program's --help, the rest from packaging/*.h2m --
# Run with HOME=~ so the defaults read "~/.local/share/..." rather than the builder's home.
find_program(HELP2MAN help2man REQUIRED)
set(SKIRMORA_MAN_PAGES)
foreach(page "skirmora;6;skirmora" "skirmora-highscore;1;skirmora-highscore"
             "skirmora-verifier;1;skirmora-verifier" "skirmora-run-check;1;skirmora-run-check")
    list(GET page 0 target)
    list(GET page 1 section)
    list(GET page 2 name)
    set(out ${SKIRMORA_DESKTOP_OUT}/man/${name}.${section})
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${SKIRMORA_DESKTOP_OUT}/man
        COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=~ PATH=$<TARGET_FILE_DIR:${target}>:$ENV{PATH}
                ${HELP2MAN} --no-info --section ${section} --manual "Skirmora"
                --version-string "${PROJECT_VERSION}" --include ${SKIRMORA_PACKAGING}/${name}.h2m
                --output ${out} ${name}
        DEPENDS ${target} ${SKIRMORA_PACKAGING}/${name}.h2m
        COMMENT "Writing the manual page ${name}(${section})"
        VERBATIM)
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    list(APPEND SKIRMORA_MAN_PAGES ${out})
endforeach()

add_custom_target(skirmora_desktop_files ALL DEPENDS ${SKIRMORA_THEME_ICONS} ${SKIRMORA_SVG_ICON} ${SKIRMORA_MAN_PAGES})

# The installed game, run from another directory (tests/install/check-install).
if(SKIRMORA_TESTS)
    add_test(NAME install/InstalledGameRunsFromAnyDirectory
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR})
    set_tests_properties(install/InstalledGameRunsFromAnyDirectory PROPERTIES TIMEOUT 600
        ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
