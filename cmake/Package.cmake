# What a person installs beyond the library and the tool: the manual page,
# bash completion, the README, the licence and the sample session. The
# Debian packages are made from this install by debian/ (dpkg-buildpackage,
# or scripts/package.sh); every version shown anywhere is PROJECT_VERSION,
# and debian/changelog's upstream version is held to it by the packages'
# test.
if(WIN32)
  return()  # the Windows zips are made by scripts/build-windows.sh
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
# LICENSE goes beside the README here, and into the documentation of each
# of the three Debian packages (debian/*.docs and this install), as the
# licence asks of every copy. lintian --pedantic answers that with its one
# remaining tag, the info extra-license-file: Debian wants the licence in
# the package's copyright file alone, which holds it too (debian/copyright),
# but a copy that leaves the package keeps its licence only this way.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample-session.mozlz4
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
