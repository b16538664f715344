# `make package` (or `cpack` in the build folder): a Debian package of what cmake/Install.cmake
# installs, under /usr. Its dependencies are read from the programs' own shared libraries
# (dpkg-shlibdeps: SDL2 and its image, ttf and mixer libraries, libcurl, OpenSSL, SQLite, libpqxx,
# ...), plus the fonts the game takes from the system.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skirmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${SKIRMORA_MAKER_COMPANY}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small strategy game: liberate Varosta, one sector a day")
set(CPACK_PACKAGE_DESCRIPTION
    "Skirmora is a small single-player strategy game. You lead a squad through Varosta, an eight-by-eight
map of sectors, one sector a day; attacking an enemy sector starts an automatic battle. The package
holds the game and its highscore service, skirmora-highscore.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SKIRMORA_MAKER_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SKIRMORA_MAKER_NAME} <${SKIRMORA_MAKER_EMAIL}>")
if(NOT SKIRMORA_MAKER_EMAIL)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SKIRMORA_MAKER_NAME}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are opened by path (FontCache), so no library names them; DejaVu for Latin and Cyrillic,
# Noto CJK for Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk")
include(CPack)

# The .deb's fields and contents, and the game unpacked from it run from another directory. The
# sanitizer build makes no package anyone would ship.
if(SKIRMORA_TESTS AND NOT SKIRMORA_SANITIZE)
    add_test(NAME install/DebianPackageDeclaresItsDependenciesAndRuns
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check-install --deb ${CMAKE_BINARY_DIR})
    set_tests_properties(install/DebianPackageDeclaresItsDependenciesAndRuns PROPERTIES TIMEOUT 600
        ENVIRONMENT "SDL_AUDIODRIVER=dummy"
        # cpack builds the tree first, as the layer tests do: never two builds in one folder at once
        RESOURCE_LOCK skirmora_build_tree)
endif()
