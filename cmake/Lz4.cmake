# The block codec. On the host it comes from the system through pkg-config;
# a cross build points LZ4_ROOT at a static build made for the target.
if(DEFINED LZ4_ROOT)
  add_library(nettoyer_lz4 STATIC IMPORTED GLOBAL)
  set_target_properties(nettoyer_lz4 PROPERTIES
    IMPORTED_LOCATION ${LZ4_ROOT}/lib/liblz4.a
    INTERFACE_INCLUDE_DIRECTORIES ${LZ4_ROOT}/include)
  add_library(nettoyer::lz4 ALIAS nettoyer_lz4)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET GLOBAL liblz4)
  add_library(nettoyer::lz4 ALIAS PkgConfig::LZ4)
endif()
