# Run by CPack after it has staged the installed files and before it builds
# the package from them. A Debian package carries its manual pages gzipped
# and names its changelog and copyright in the documentation folder; a plain
# `cmake --install` keeps the pages as they are and has no use for the rest.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

if(CPACK_ZORKAM_SANITIZE)
  message(FATAL_ERROR "A sanitizer build is not for packaging: configure without ZORKAM_SANITIZE.")
endif()

# The newest changelog entry must be the version being packaged.
file(STRINGS "${CPACK_ZORKAM_CHANGELOG}" newest_entry LIMIT_COUNT 1)
if(CPACK_DEBIAN_PACKAGE_VERSION)
  set(package_version "${CPACK_DEBIAN_PACKAGE_VERSION}")
else()
  set(package_version "${CPACK_PACKAGE_VERSION}")
endif()
if(NOT newest_entry MATCHES "^${CPACK_PACKAGE_NAME} \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CPACK_ZORKAM_CHANGELOG}: cannot read the first entry: ${newest_entry}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL package_version)
  message(FATAL_ERROR
    "${CPACK_ZORKAM_CHANGELOG} starts with version ${CMAKE_MATCH_1}, "
    "but the package is ${package_version}: add an entry for it.")
endif()

find_program(gzip_program gzip REQUIRED)

# gzip -9n: best compression, and no name or time stamp, so that the same
# sources give the same package.
function(gzip_in_place file)
  execute_process(COMMAND "${gzip_program}" -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed: ${status}")
  endif()
endfunction()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "no staged files in ${root}")
endif()

# CPack has stripped the program already; like dh_strip, also drop the
# sections that only name the compiler.
file(GLOB programs "${root}/${CPACK_ZORKAM_BINDIR}/*")
if(NOT CPACK_ZORKAM_STRIP)
  message(FATAL_ERROR "no strip program: CMAKE_STRIP is empty")
endif()
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_ZORKAM_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip ${program} failed: ${status}")
  endif()
endforeach()

file(GLOB_RECURSE manual_pages "${root}/${CPACK_ZORKAM_MANDIR}/*.[1-9]")
if(NOT manual_pages)
  message(FATAL_ERROR "no manual pages staged under ${root}/${CPACK_ZORKAM_MANDIR}")
endif()
foreach(page IN LISTS manual_pages)
  gzip_in_place("${page}")
endforeach()

set(doc "${root}/${CPACK_ZORKAM_DOCDIR}")
set(doc_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_ZORKAM_COPYRIGHT}" DESTINATION "${doc}" FILE_PERMISSIONS ${doc_permissions})
# A native package's changelog is changelog.gz.
file(COPY "${CPACK_ZORKAM_CHANGELOG}" DESTINATION "${doc}" FILE_PERMISSIONS ${doc_permissions})
gzip_in_place("${doc}/changelog")
