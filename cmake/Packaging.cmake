# What an installation holds, and the Debian package made of it:
#   cpack -G DEB (in the build folder) -> talix-fechamento-frete_<version>_amd64.deb
# Only the host loads the plug-in (dlopen), so it lives in a private folder, <prefix>/lib/talix, which
# the host finds at ../lib/talix beside its own; the host goes to <prefix>/bin. The Sqitch plans and
# the scripts go under <prefix>/share/talix-fechamento-frete, laid out as in the source tree so that
# the scripts find them. The version is the release's (cmake/Version.cmake).
# Directories are root's, rwxr-xr-x, as Debian wants them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(TALIX_SHARE share/talix-fechamento-frete)
set(TALIX_DOC share/doc/talix-fechamento-frete)
set(TALIX_PACKAGE_MAINTAINER "Equipe Talix <ti@talix.com.br>" CACHE STRING "Maintainer of the Debian package")

if(TARGET talix_fechamento_frete)
    install(TARGETS talix_fechamento_frete LIBRARY DESTINATION lib/talix)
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
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${TALIX_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(talix_man_page ALL DEPENDS ${man_page} ${changelog})
install(FILES ${man_page} DESTINATION share/man/man1)
install(FILES ${changelog} packaging/copyright DESTINATION ${TALIX_DOC})
install(FILES packaging/talix-fechamento-frete.desktop DESTINATION share/applications)
install(FILES packaging/talix-fechamento-frete.svg DESTINATION share/icons/hicolor/scalable/apps)

install(DIRECTORY db/host db/plugin db/demo db/scale DESTINATION ${TALIX_SHARE}/db)
install(FILES db/README.md DESTINATION ${TALIX_SHARE}/db)
install(PROGRAMS scripts/db-setup scripts/db-backup DESTINATION ${TALIX_SHARE}/scripts)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talix-fechamento-frete)
set(CPACK_PACKAGE_VERSION ${TALIX_VERSION})
set(CPACK_PACKAGE_VENDOR Talix)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Talix freight closing of cattle purchase orders")
set(CPACK_PACKAGE_DESCRIPTION "Fechamento de Fretes de Compra de Matéria-Prima: the freight closing\n\
plug-in of the Talix cattle purchasing system (libtalix_fechamento_frete.so),\n\
the host program talix-host that opens it, and the Sqitch plans that deploy\n\
and upgrade its database objects.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The runtime libraries (Qt, libpq, the C++ library) are found by dpkg-shlibdeps from the binaries;
# Qt's platform plug-ins (without them no window opens) and its Portuguese texts (the standard
# buttons) are loaded at run time, so no binary names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Deploying the plans needs Sqitch and psql; a desk that only runs the program does not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sqitch, libdbd-pg-perl, postgresql-client")
include(CPack)
