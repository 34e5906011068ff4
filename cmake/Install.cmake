# Installing like a desktop program (GNUInstallDirs layout):
#   bin/                        the programs (pexora_program() in CMakeLists.txt)
#   lib/pexora/                 the preview module pexora_preview.so
#   share/pexora/               the shipped data: every folder the build lays
#                               beside the executables (help/, wizards/, java/ ...)
#   share/applications/         NAME.desktop
#   share/metainfo/             org.pexora.Name.metainfo.xml
#   share/icons/hicolor/        NAME.png at the usual sizes and NAME.svg
#   share/man/man1/             NAME.1.gz (made from man/NAME.1.in and the
#                               program's table of command-line forms)
#   share/bash-completion/completions/NAME   its bash completion (from the table)
#   share/mime/packages/        pexora.xml (wizard and project files)
# A new program needs only pexora_program(TARGET) and its files in packaging/.
# The program finds its data in ../share/pexora (core/DataLocations).
get_property(PEXORA_PROGRAMS GLOBAL PROPERTY PEXORA_PROGRAMS)
# For tests/install, which checks the files of every program.
file(WRITE ${CMAKE_BINARY_DIR}/pexora_programs.txt "${PEXORA_PROGRAMS}\n")
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(PEXORA_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS ${PEXORA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The preview module, where the program looks for it (PEXORA_MODULE_RELDIR).
if(TARGET pexora_preview_module)
  install(TARGETS pexora_preview_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/pexora)
endif()

# The data folders as the build laid them out, found when installing so that
# a folder added by any subsystem goes along. Work files a run from the
# build folder may have left there stay behind.
install(CODE "
  file(GLOB _entries LIST_DIRECTORIES true \"${PEXORA_OUTPUT_DIR}/*\")
  set(_folders)
  foreach(_e IN LISTS _entries)
    if(IS_DIRECTORY \"\${_e}\")
      list(APPEND _folders \"\${_e}\")
    endif()
  endforeach()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/pexora\" TYPE DIRECTORY
       FILES \${_folders} PATTERN \"__TEMP.HTM\" EXCLUDE)
")

set(_made)
foreach(p IN LISTS PEXORA_PROGRAMS)
  string(SUBSTRING ${p} 0 1 _first)
  string(SUBSTRING ${p} 1 -1 _rest)
  string(TOUPPER ${_first} _first)
  set(_files
    ${_pkg}/${p}.desktop ${_pkg}/org.pexora.${_first}${_rest}.metainfo.xml ${_pkg}/man/${p}.1.in ${_pkg}/icons/${p}.svg)
  foreach(s IN LISTS PEXORA_ICON_SIZES)
    list(APPEND _files ${_pkg}/icons/hicolor/${s}x${s}/apps/${p}.png)
  endforeach()
  foreach(f IN LISTS _files)
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "The program ${p} has no ${f} (see packaging/README.md)")
    endif()
  endforeach()
  install(FILES ${_pkg}/${p}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_pkg}/org.pexora.${_first}${_rest}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_pkg}/icons/${p}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(s IN LISTS PEXORA_ICON_SIZES)
    install(FILES ${_pkg}/icons/hicolor/${s}x${s}/apps/${p}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
  endforeach()
  # The manual page and the bash completion script are made from the
  # program's table of forms (src/main/CommandLine), so they list what the
  # program accepts; the page goes compressed, as Debian wants it. Only a
  # full build has the tables.
  if(TARGET pexora_cli_files)
    set(_man ${CMAKE_BINARY_DIR}/man/${p}.1)
    set(_bash ${CMAKE_BINARY_DIR}/completions/${p})
    add_custom_command(OUTPUT ${_man} ${_man}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND pexora_cli_files man ${p} ${_pkg}/man/${p}.1.in ${_man}
      COMMAND sh -c "gzip -9n -c '${_man}' > '${_man}.gz'"
      DEPENDS pexora_cli_files ${_pkg}/man/${p}.1.in VERBATIM)
    add_custom_command(OUTPUT ${_bash}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/completions
      COMMAND pexora_cli_files bash ${p} ${_bash}
      DEPENDS pexora_cli_files VERBATIM)
    list(APPEND _made ${_man}.gz ${_bash})
    install(FILES ${_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${_bash} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  endif()
endforeach()
add_custom_target(pexora_manpages ALL DEPENDS ${_made})
install(FILES ${_pkg}/pexora-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME pexora.xml)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pexora RENAME copyright)

# The Debian package (./scripts/package; cpack -G DEB in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pexora)
set(CPACK_PACKAGE_VENDOR "Pexora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pexora developers <pexora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop HTML authoring environment")
set(CPACK_PACKAGE_DESCRIPTION "Pexora edits HTML documents with tag commands and keypads, designers for
tables, frames and forms, image tools, a GIF animator, an image map creator,
page wizards, projects, site publishing and a browser preview. Orvanta, its
wizard designer, comes with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pexora.invalid/")
# Libraries the programs link are found by dpkg-shlibdeps (which also names
# Chromium's helper process of the built-in preview); the plug-ins Qt loads at
# run time are named here: the SVG icon engine (icon themes) and the extra
# image formats.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "breeze-icon-theme, qt6-wayland, shared-mime-info, desktop-file-utils")
include(CPack)
