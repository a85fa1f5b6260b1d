# Run by `cmake --install`, before any file is installed (cmake/install.cmake
# sets `zorkam_install_destinations` and `zorkam_install_folders_record`).
#
# CMake's install_manifest.txt lists the installed files only. This records,
# in `zorkam_install_folders_record`, the folders under the prefix, the
# prefix itself included, that the install is about to create, deepest
# first, so that an uninstall can remove them once they are empty without
# touching a folder that was there before or one above the prefix. The
# folders that an earlier install into the same prefix created and that
# are still there stay on the record: installing twice creates nothing the
# second time, but the folders are still the install's own. Paths are
# written without DESTDIR, as in the manifest.

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
cmake_path(NORMAL_PATH prefix)

set(created "")
if(EXISTS "${zorkam_install_folders_record}")
  file(STRINGS "${zorkam_install_folders_record}" earlier)
  foreach(folder IN LISTS earlier)
    cmake_path(IS_PREFIX prefix "${folder}" NORMALIZE inside)
    if(inside AND IS_DIRECTORY "$ENV{DESTDIR}${folder}")
      list(APPEND created "${folder}")
    endif()
  endforeach()
endif()

foreach(destination IN LISTS zorkam_install_destinations)
  cmake_path(ABSOLUTE_PATH destination BASE_DIRECTORY "${prefix}" NORMALIZE
             OUTPUT_VARIABLE folder)
  cmake_path(IS_PREFIX prefix "${folder}" NORMALIZE inside)
  # From the destination up to the first folder that exists, never beyond
  # the prefix; a destination outside the prefix is left alone.
  while(inside AND NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}")
    list(APPEND created "${folder}")
    if(folder STREQUAL prefix)
      break()
    endif()
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()

# A folder sorts after every folder above it: in reverse order each comes
# before the folders that hold it.
list(REMOVE_DUPLICATES created)
list(SORT created)
list(REVERSE created)
list(JOIN created "\n" lines)
if(created)
  string(APPEND lines "\n")
endif()
file(WRITE "${zorkam_install_folders_record}" "${lines}")
