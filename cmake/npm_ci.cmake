# zorkam_npm_ci(FOLDER SOURCE_FOLDER WHAT): the npm packages of
# SOURCE_FOLDER's package.json, as its package-lock.json pins them,
# installed in FOLDER of the build's own by `npm ci` at configure time, and
# again only when the lock file changes. --ignore-scripts: nothing that a
# package ships runs here. WHAT names the packages in the message of a
# failure: the npm registry must be reachable that once.
function(zorkam_npm_ci folder source_folder what)
  configure_file(${source_folder}/package.json ${folder}/package.json COPYONLY)
  configure_file(${source_folder}/package-lock.json ${folder}/package-lock.json COPYONLY)
  file(SHA256 ${source_folder}/package-lock.json lock_hash)
  set(stamp ${folder}/installed-lock.sha256)
  set(installed_hash "")
  if(EXISTS ${stamp})
    file(READ ${stamp} installed_hash)
  endif()
  if(NOT installed_hash STREQUAL lock_hash)
    message(STATUS "npm ci in ${folder}")
    execute_process(
      COMMAND ${ZORKAM_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
      WORKING_DIRECTORY ${folder}
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "npm ci failed (${result}): ${what} comes from the npm registry, "
                          "which configure needs once")
    endif()
    file(WRITE ${stamp} ${lock_hash})
  endif()
endfunction()

# As a script, for a tool outside any build (tools/lint.sh): the same
# install, from -DFOLDER=, -DSOURCE_FOLDER= and -DWHAT=.
if(CMAKE_SCRIPT_MODE_FILE)
  find_program(ZORKAM_NPM npm REQUIRED)
  zorkam_npm_ci("${FOLDER}" "${SOURCE_FOLDER}" "${WHAT}")
endif()
