# Installation rules. `cmake --install <build>` (honouring
# CMAKE_INSTALL_PREFIX and DESTDIR) installs the program, its manual pages in
# English and Japanese, and the README, the news and the licence; the Debian
# package (debian/) is built from the same rules. Beside CMake's list of the
# files it installed, install_manifest.txt, it leaves the list of the folders
# it created, install_folders.txt, for the uninstall that the README gives.

include(GNUInstallDirs)

set(zorkam_program_folder ${CMAKE_INSTALL_BINDIR})
set(zorkam_manual_folder ${CMAKE_INSTALL_MANDIR}/man1)
set(zorkam_japanese_manual_folder ${CMAKE_INSTALL_MANDIR}/ja/man1)
set(zorkam_document_folder ${CMAKE_INSTALL_DOCDIR})

# First, before any of them exists: which folders the install creates.
install(CODE "
  set(zorkam_install_destinations [[${zorkam_program_folder}]] [[${zorkam_manual_folder}]]
      [[${zorkam_japanese_manual_folder}]] [[${zorkam_document_folder}]])
  set(zorkam_install_folders_record [[${CMAKE_BINARY_DIR}/install_folders.txt]])
  include([[${PROJECT_SOURCE_DIR}/cmake/install_folders.cmake]])
")
install(TARGETS zorkam RUNTIME DESTINATION ${zorkam_program_folder})
install(FILES ${PROJECT_SOURCE_DIR}/man/zorkam.1 DESTINATION ${zorkam_manual_folder})
install(FILES ${PROJECT_SOURCE_DIR}/man/ja/zorkam.1 DESTINATION ${zorkam_japanese_manual_folder})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NEWS
              ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${zorkam_document_folder})
