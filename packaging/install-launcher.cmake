# Run at install time: the command in bin/ and the desktop entry, both naming the prefix
# the install goes to (CMAKE_INSTALL_PREFIX then, DESTDIR before it when packaging).
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${SORVANE_PROGRAM_DIR}")
  set(_program "${SORVANE_PROGRAM_DIR}/sorvane")
  set(_link_target "${_program}")
else()
  set(_program "${CMAKE_INSTALL_PREFIX}/${SORVANE_PROGRAM_DIR}/sorvane")
  set(_link_target "../${SORVANE_PROGRAM_DIR}/sorvane")
endif()

file(MAKE_DIRECTORY "${_root}/bin")
file(REMOVE "${_root}/bin/sorvane")
message(STATUS "Installing: ${_root}/bin/sorvane -> ${_link_target}")
file(CREATE_LINK "${_link_target}" "${_root}/bin/sorvane" SYMBOLIC)

# The desktop's launcher starts the command by its full path, quoted in the command line
# when it holds a blank (TryExec is a path, never quoted), with the address it opens.
set(SORVANE_TRYEXEC "${CMAKE_INSTALL_PREFIX}/bin/sorvane")
set(SORVANE_EXEC "${SORVANE_TRYEXEC}")
if(SORVANE_EXEC MATCHES "[ \t]")
  set(SORVANE_EXEC "\"${SORVANE_EXEC}\"")
endif()
message(STATUS "Installing: ${_root}/share/applications/sorvane.desktop")
configure_file("${SORVANE_DESKTOP_IN}" "${_root}/share/applications/sorvane.desktop" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_root}/bin/sorvane" "${_root}/share/applications/sorvane.desktop")

# The desktop finds the browsers among its entries through its database of types. A package
# leaves this to dpkg's trigger of desktop-file-utils (DESTDIR set); a direct install does it.
find_program(_update_desktop_database update-desktop-database)
if(_update_desktop_database AND "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Updating: ${_root}/share/applications/mimeinfo.cache")
  execute_process(COMMAND "${_update_desktop_database}" "${_root}/share/applications" RESULT_VARIABLE _updated)
  if(NOT _updated EQUAL 0)
    message(WARNING "update-desktop-database ${_root}/share/applications failed: ${_updated}")
  endif()
endif()
