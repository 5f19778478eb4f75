# What `cmake --install` puts in place: the shared library with its C
# header, the tool, a pkg-config file and the systemd user unit.
install(TARGETS nettoyer
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS nettoyer_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The pkg-config file finds its prefix from where it lies, so an install
# under another prefix (cmake --install --prefix, a staging folder) still
# points at its own library and header.
file(RELATIVE_PATH NETTOYER_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" NETTOYER_PC_TO_PREFIX "${NETTOYER_PC_TO_PREFIX}")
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
