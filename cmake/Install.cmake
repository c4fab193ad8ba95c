# Installing the game in the GNU layout, and the .deb that CPack builds from the same rules.
#
#   bin/deadstock, bin/deadstock-tool, bin/deadstock-server
#   share/deadstock/            the level files
#   share/applications/, share/icons/hicolor/*/apps/, share/metainfo/, share/man/man6/
include(GNUInstallDirs)

# The program finds its resources beside itself first (so a relocated tree or a package unpacked
# anywhere works), then in the prefix it was configured for. The build tree mirrors the layout:
# build/<preset>/share/deadstock links to the source's resources.
set(DS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/deadstock)
file(RELATIVE_PATH DS_RESOURCES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/deadstock)
target_compile_definitions(ds_platform PRIVATE
  DS_RESOURCES_FROM_BIN="${DS_RESOURCES_FROM_BIN}"
  DS_INSTALL_RESOURCES="${CMAKE_INSTALL_FULL_DATADIR}/deadstock")
cmake_path(SET DS_BUILD_RESOURCES NORMALIZE "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${DS_RESOURCES_FROM_BIN}")
if(IS_SYMLINK ${DS_BUILD_RESOURCES} OR NOT EXISTS ${DS_BUILD_RESOURCES})
  cmake_path(GET DS_BUILD_RESOURCES PARENT_PATH parent)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${DS_BUILD_RESOURCES} SYMBOLIC)
endif()

# The icon, drawn by the game's own art code at build time. The tool may carry the sanitizers;
# their leak report at exit is no reason to fail a build step.
set(DS_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(DS_ICON_RUN ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:deadstock-tool> icon)
set(DS_ICON_FILES)
foreach(size 48 128 256)
  set(png ${DS_ICON_DIR}/${size}x${size}/apps/deadstock.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DS_ICON_DIR}/${size}x${size}/apps
    COMMAND ${DS_ICON_RUN} --size ${size} --out ${png}
    DEPENDS deadstock-tool
    COMMENT "Drawing the ${size}px icon" VERBATIM)
  list(APPEND DS_ICON_FILES ${png})
endforeach()
set(svg ${DS_ICON_DIR}/scalable/apps/deadstock.svg)
add_custom_command(OUTPUT ${svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DS_ICON_DIR}/scalable/apps
  COMMAND ${DS_ICON_RUN} --svg ${svg}
  DEPENDS deadstock-tool
  COMMENT "Writing the scalable icon" VERBATIM)
list(APPEND DS_ICON_FILES ${svg})
add_custom_target(ds_icons ALL DEPENDS ${DS_ICON_FILES})

# `cmake --build --preset release --target programs` builds what is installed and nothing else.
add_custom_target(programs DEPENDS deadstock deadstock-tool ds_icons)
if(TARGET deadstock-server)
  add_dependencies(programs deadstock-server)
endif()

install(TARGETS deadstock deadstock-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET deadstock-server)
  install(TARGETS deadstock-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY resources/ DESTINATION ${DS_DATA_DIR})
install(DIRECTORY ${DS_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES packaging/deadstock.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# AppStream wants a reverse-DNS id and web addresses: both come from the project's web domain.
# The default is a reserved name that resolves nowhere; a published build sets the real one.
set(DS_WEB_DOMAIN "deadstock.invalid" CACHE STRING "The project's web domain (AppStream id, homepage, screenshots)")
string(REPLACE "." ";" parts ${DS_WEB_DOMAIN})
list(REVERSE parts)
list(JOIN parts "." DS_APP_ID)
string(APPEND DS_APP_ID ".Deadstock")
configure_file(packaging/deadstock.metainfo.xml.in ${CMAKE_BINARY_DIR}/metainfo/${DS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${DS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/deadstock.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md docs/CONTROLS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The .deb: `cpack --config build/<preset>/CPackConfig.cmake` after a build. Shared-library
# dependencies come from dpkg-shlibdeps; the rest are loaded at run time and named here.
set(DS_PACKAGE_MAINTAINER "Deadstock developers <deadstock@packages.invalid>" CACHE STRING
  "The Maintainer field of the .deb")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deadstock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Deadstock developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D zombie shooter in seeded warehouses")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Steer a soldier through seeded warehouses while zombies rise from the floor\n"
  "and drop from the sky: guns, grenades, medical kits, a robot pet and bosses,\n"
  "a ladder of 4 stages of 14 levels, a board of generated requests and an\n"
  "endless survival mode. In English and Korean.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenGL and EGL are opened at run time (Mesa's drivers also draw --offscreen without a GPU), and
# the texts need a Latin and a Hangul font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-dejavu-core, fonts-nanum")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# Builds the package, unpacks it into a scratch root and runs the unpacked programs from there.
if(DS_BUILD_TESTS AND NOT DS_SANITIZE)
  add_test(NAME package
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check-package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package PROPERTIES LABELS package TIMEOUT 600)
endif()
