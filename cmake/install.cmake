# Installation and packaging rules.
#
# `cmake --install <build>` (honouring CMAKE_INSTALL_PREFIX and DESTDIR)
# installs the program, its manual pages in English and Japanese and the
# README. `cpack -G DEB` in the build folder turns the same files into a
# Debian package; packaging/finish_deb_tree.cmake adds what Debian wants on
# top (gzipped manual pages, changelog, copyright).

include(GNUInstallDirs)

install(TARGETS zorkam RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/zorkam.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/ja/zorkam.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
if(EXISTS ${PROJECT_SOURCE_DIR}/README.md)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(ZORKAM_PACKAGE_MAINTAINER "Zorkam developers <zorkam@example.org>"
    CACHE STRING "Maintainer named in the packages, as \"Name <address>\"")
set(ZORKAM_PACKAGE_HOMEPAGE "${CMAKE_PROJECT_HOMEPAGE_URL}"
    CACHE STRING "Homepage named in the packages; empty for none")

# Values reach CPackConfig.cmake exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME zorkam)
set(CPACK_PACKAGE_VENDOR "Zorkam developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZORKAM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "interactive factor-pair lister and prime check with Japanese texts")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorkam reads one whole number at a console prompt, lists its factor pairs
(two whole factors, neither of them 1, whose exact product is the number)
or declares it prime, times the analysis and waits for one more line
before it ends. With the option -s it shows a progress dot for every trial
of a brute-force walk over the candidate pairs and lists every pair in
both orders.

Its texts are Japanese: Shift_JIS bytes, or UTF-8 at a terminal whose
locale is UTF-8.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZORKAM_PACKAGE_HOMEPAGE}")

set(CPACK_STRIP_FILES ON)
# Whatever the umask of the one who packages, directories are 0755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

find_program(ZORKAM_DPKG_DEB dpkg-deb)
mark_as_advanced(ZORKAM_DPKG_DEB)
if(ZORKAM_DPKG_DEB)
  set(CPACK_GENERATOR DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()

# The architecture is left to CPack, which asks `dpkg --print-architecture`.
set(CPACK_DEBIAN_PACKAGE_NAME zorkam)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORKAM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZORKAM_PACKAGE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Read by packaging/finish_deb_tree.cmake at packaging time; an older CPack
# would skip it and build a package that lintian rejects.
if(CMAKE_VERSION VERSION_LESS 3.19)
  message(WARNING "CPack ${CMAKE_VERSION} cannot finish the Debian package: it needs 3.19")
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/finish_deb_tree.cmake)
set(CPACK_ZORKAM_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(CPACK_ZORKAM_COPYRIGHT ${PROJECT_SOURCE_DIR}/packaging/copyright)
set(CPACK_ZORKAM_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_ZORKAM_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_ZORKAM_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_ZORKAM_STRIP "${CMAKE_STRIP}")
set(CPACK_ZORKAM_SANITIZE ${ZORKAM_SANITIZE})

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "~$")

include(CPack)
