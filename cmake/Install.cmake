# What `cmake --install` puts in place: the shared library with its C
# header, the tool, and a pkg-config file.
install(TARGETS nettoyer
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS nettoyer_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/nettoyer.pc.in ${PROJECT_BINARY_DIR}/nettoyer.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/nettoyer.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
