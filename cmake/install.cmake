# Installation rules. `cmake --install <build>` (honouring
# CMAKE_INSTALL_PREFIX and DESTDIR) installs the program, its manual pages in
# English and Japanese, and the README, the news and the licence; the Debian
# package (debian/) is built from the same rules.

include(GNUInstallDirs)

install(TARGETS zorkam RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/zorkam.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/ja/zorkam.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NEWS
              ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
