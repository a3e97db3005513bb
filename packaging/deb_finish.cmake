# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# makes the package again from its own contents with dpkg-deb, so that
#  - Installed-Size counts what the files take, as dpkg-gencontrol counts it
#    (each file and link in KiB rounded up, 1 KiB a folder): CPack counts a
#    symbolic link at the size of its target, the window link ceremonyw as a
#    second copy of the program;
#  - the same commit always gives the same bytes: every file's time becomes
#    SOURCE_DATE_EPOCH (from the environment, else the time of the source's
#    last commit, else the release date), dpkg-deb writes the members in name
#    order, owned by root, and takes the archive's own times from it too.
# The package's contents, modes and control fields are otherwise left as
# CPack made them.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_SHOW_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND date -u -d "${CPACK_SHOW_RELEASE_DATE}" +%s
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no SOURCE_DATE_EPOCH for the package (got \"${epoch}\")")
endif()

foreach(deb ${CPACK_PACKAGE_FILES})
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${deb}: ${result}")
  endif()

  # One line per file system object outside DEBIAN/: its size for files and
  # links, "d" for the rest (folders, the tree's own included).
  execute_process(COMMAND find . -path ./DEBIAN -prune -o "(" -type f -o -type l ")" -printf "%s\\n" -o -printf "d\\n"
    WORKING_DIRECTORY "${tree}" OUTPUT_VARIABLE objects RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "find in ${tree}: ${result}")
  endif()
  string(REPLACE "\n" ";" objects "${objects}")
  set(kib 0)
  foreach(object ${objects})
    if(object STREQUAL "d")
      math(EXPR kib "${kib} + 1")
    else()
      math(EXPR kib "${kib} + (${object} + 1023) / 1024")
    endif()
  endforeach()
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")

  execute_process(COMMAND chmod 0755 "${tree}")
  execute_process(COMMAND find "${tree}" -exec touch -h -d "@${epoch}" {} +)
  file(REMOVE "${deb}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${epoch}"
      dpkg-deb --root-owner-group -Zgzip -z9 --build "${tree}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --build ${deb}: ${result}")
  endif()
  file(REMOVE_RECURSE "${tree}")
  message(STATUS "${deb}: Installed-Size ${kib} KiB, file times ${epoch}")
endforeach()
