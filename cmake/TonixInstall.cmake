# Installation: the shared library with its links, the public header, the `tonix` tool, a
# pkg-config file and a CMake package giving Tonix::tonix. Nothing else is installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TONIX_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tonix)

set_target_properties(tonix PROPERTIES PUBLIC_HEADER ${CMAKE_SOURCE_DIR}/include/tonix.h)
install(TARGETS tonix EXPORT TonixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The installed tool finds the library installed beside it, wherever the tree is put.
file(RELATIVE_PATH TONIX_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(tonix_tool PROPERTIES INSTALL_RPATH "$ORIGIN/${TONIX_BIN_TO_LIB}")
install(TARGETS tonix_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The pkg-config file names every directory relative to its own, so that an install under
# another prefix (cmake --install --prefix) or a moved tree still reads right.
file(RELATIVE_PATH TONIX_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
file(RELATIVE_PATH TONIX_PC_INCLUDEDIR ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/tonix.pc.in ${CMAKE_BINARY_DIR}/tonix.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tonix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT TonixTargets NAMESPACE Tonix:: DESTINATION ${TONIX_CMAKE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TonixConfig.cmake.in ${CMAKE_BINARY_DIR}/TonixConfig.cmake
  INSTALL_DESTINATION ${TONIX_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TonixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TonixConfig.cmake ${CMAKE_BINARY_DIR}/TonixConfigVersion.cmake
  DESTINATION ${TONIX_CMAKE_PACKAGE_DIR})
