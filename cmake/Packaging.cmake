# What an installation holds, and the Debian package made of it:
#   cpack -G DEB (in the build folder) -> talix-fechamento-frete_<version>_amd64.deb
# The host finds the plug-in at ../lib/ beside its own folder, so the library goes to <prefix>/lib
# and the host to <prefix>/bin. The Sqitch plans and the setup script go under
# <prefix>/share/talix-fechamento-frete, laid out as in the source tree so that the script finds them.
set(TALIX_PACKAGE_VERSION 1.0.0)   # the plans' tag v1.0
set(TALIX_SHARE share/talix-fechamento-frete)

if(TARGET talix_fechamento_frete)
    install(TARGETS talix_fechamento_frete LIBRARY DESTINATION lib)
endif()
if(TARGET talix-host)
    install(TARGETS talix-host RUNTIME DESTINATION bin)
endif()

# Debian keeps manual pages compressed.
find_program(TALIX_GZIP gzip REQUIRED)
set(man_page ${PROJECT_BINARY_DIR}/packaging/talix-host.1.gz)
add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${TALIX_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/talix-host.1 > ${man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/talix-host.1 VERBATIM)
add_custom_target(talix_man_page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION share/man/man1)
install(FILES packaging/talix-fechamento-frete.desktop DESTINATION share/applications)
install(FILES packaging/talix-fechamento-frete.svg DESTINATION share/icons/hicolor/scalable/apps)

install(DIRECTORY db/host db/plugin db/demo db/scale DESTINATION ${TALIX_SHARE}/db)
install(FILES db/README.md DESTINATION ${TALIX_SHARE}/db)
install(PROGRAMS scripts/db-setup scripts/db-backup DESTINATION ${TALIX_SHARE}/scripts)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talix-fechamento-frete)
set(CPACK_PACKAGE_VERSION ${TALIX_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR Talix)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Talix freight closing of cattle purchase orders")
set(CPACK_PACKAGE_DESCRIPTION "Fechamento de Fretes de Compra de Matéria-Prima: the freight closing \
plug-in of the Talix cattle purchasing system (libtalix_fechamento_frete.so), the host program \
talix-host that opens it, and the Sqitch plans that deploy and upgrade its database objects.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Talix <talix@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The runtime libraries (Qt, libpq, the C++ library) are found by dpkg-shlibdeps from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Deploying the plans needs Sqitch and psql; a desk that only runs the program does not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sqitch, libdbd-pg-perl, postgresql-client")
include(CPack)
