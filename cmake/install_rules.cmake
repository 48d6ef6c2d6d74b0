# What `cmake --install` puts on a system: the demo and the capture tool in
# bin/, their manual pages, the desktop entry and the launcher icon.
#
# The desktop entry is named after the Wayland app_id of the demo's window
# (cathode-requiem) and its StartupWMClass is the X11 window's class
# (Cathode Requiem), so that launchers and task switchers match the running
# window to the entry, its name and its icon. The icon is drawn at build time
# by make-icon from the program's own sunset picture.
include(GNUInstallDirs)

install(TARGETS cathode-requiem cathode-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/cathode-requiem.1 ${CMAKE_SOURCE_DIR}/data/cathode-capture.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/cathode-requiem.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CATHODE_ICON_SIZES 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${CATHODE_ICON_SIZES})
  list(APPEND icon_files ${icon_dir}/${size}/cathode-requiem.png)
  install(FILES ${icon_dir}/${size}/cathode-requiem.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND make-icon ${icon_dir} ${CATHODE_ICON_SIZES}
  DEPENDS make-icon
  COMMENT "Drawing the launcher icon"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${icon_files})
