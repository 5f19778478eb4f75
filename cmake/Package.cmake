# What a person installs beyond the library and the tool: the manual page,
# bash completion and the README, and the Debian package that carries all
# of it (`cpack -G DEB`, or scripts/package.sh). Every version shown
# anywhere is PROJECT_VERSION.
if(WIN32)
  return()  # the Windows zip is made by scripts/build-windows.sh
endif()

# The manual page's source is a plain page that man reads as it is; the
# build only puts the version into it and compresses it as Debian wants.
set(NETTOYER_MANUAL ${PROJECT_BINARY_DIR}/doc/nettoyer.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/nettoyer.1 ${NETTOYER_MANUAL} @ONLY)
add_custom_command(OUTPUT ${NETTOYER_MANUAL}.gz
  COMMAND gzip -9 -n -k -f ${NETTOYER_MANUAL}
  DEPENDS ${NETTOYER_MANUAL}
  VERBATIM)
add_custom_target(nettoyer_manual ALL DEPENDS ${NETTOYER_MANUAL}.gz)

install(FILES ${NETTOYER_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/completion/nettoyer.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME nettoyer)
# A licence file, once the repository has one, goes beside the README.
file(GLOB NETTOYER_LICENCE ${PROJECT_SOURCE_DIR}/LICENSE* ${PROJECT_SOURCE_DIR}/LICENCE* ${PROJECT_SOURCE_DIR}/COPYING*)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${NETTOYER_LICENCE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample-session.mozlz4
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(NETTOYER_PACKAGE_MAINTAINER
  "nettoyer maintainers <maintainers@users.noreply.c-seed-e6f03a15.example>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nettoyer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NETTOYER_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cleans browser session files down to their pinned tabs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "nettoyer reads a browser session file kept in the mozLz4 container and
writes a cleaned copy that keeps only the windows' pinned tabs, so that the
browser restarts with only what was pinned.

The package holds the nettoyer command-line tool (clean, inspect, unpack
and pack such files) and the shared library with its one C function
nettoyer_moz_file, its header and pkg-config file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what dpkg-shlibdeps finds the binaries need, and the
# library's soname goes into a shlibs file for the programs linked to it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
