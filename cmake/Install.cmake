# What `cmake --install` puts in place: the shared library with its C
# header, the tool, a pkg-config file and the systemd user unit.
install(TARGETS nettoyer
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS nettoyer_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The pkg-config file finds its prefix from where it lies, so an install
# under another prefix (cmake --install --prefix, a staging folder) still
# points at its own library and header. A distribution's package installs
# where it was configured for and wants that prefix written out
# (prefix=/usr), so that pkg-config knows the system's own folders and
# leaves them out of the flags: debian/rules turns the option off.
option(NETTOYER_PC_RELOCATABLE "Write the pkg-config file's prefix relative to where it lies" ON)
if(NETTOYER_PC_RELOCATABLE)
  file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  set(NETTOYER_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
else()
  set(NETTOYER_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/nettoyer.pc.in ${PROJECT_BINARY_DIR}/nettoyer.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/nettoyer.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The systemd user unit that cleans a profile at login, for systems that
# have systemd; under lib/ whatever the library folder, as systemd looks
# there.
if(UNIX AND NOT APPLE)
  configure_file(${PROJECT_SOURCE_DIR}/systemd/nettoyer-clean@.service.in
                 ${PROJECT_BINARY_DIR}/systemd/nettoyer-clean@.service @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/systemd/nettoyer-clean@.service DESTINATION lib/systemd/user)
endif()
