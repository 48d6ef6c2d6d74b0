# The desktop entry names the windows the demo opens: its file name is the
# Wayland app_id, its StartupWMClass the X11 class, its Icon the installed
# icon's name, so that launchers and task switchers tie the running window
# to the entry. Fails with the name that drifted apart.
#   cmake -DSOURCE_DIR=<repository> -P check_desktop_entry.cmake
file(READ ${SOURCE_DIR}/display/platform/wayland_display.cpp wayland)
file(READ ${SOURCE_DIR}/display/platform/x11_display.cpp x11)
string(REGEX MATCH "xdg_toplevel_set_app_id\\([^,]+, \"([^\"]+)\"\\)" _ "${wayland}")
set(app_id "${CMAKE_MATCH_1}")
string(REGEX MATCH "char className\\[\\] = \"([^\"]+)\"" _ "${x11}")
set(x11_class "${CMAKE_MATCH_1}")
if(app_id STREQUAL "" OR x11_class STREQUAL "")
  message(FATAL_ERROR "the app_id ('${app_id}') or the X11 class ('${x11_class}') is not found in the display code")
endif()
set(entry ${SOURCE_DIR}/data/${app_id}.desktop)
if(NOT EXISTS ${entry})
  message(FATAL_ERROR "no desktop entry data/${app_id}.desktop for the Wayland app_id '${app_id}'")
endif()
file(STRINGS ${entry} wm_class REGEX "^StartupWMClass=")
if(NOT wm_class STREQUAL "StartupWMClass=${x11_class}")
  message(FATAL_ERROR "data/${app_id}.desktop has '${wm_class}', the X11 class is '${x11_class}'")
endif()
file(STRINGS ${entry} icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=${app_id}")
  message(FATAL_ERROR "data/${app_id}.desktop has '${icon}', the icon is installed as '${app_id}'")
endif()
