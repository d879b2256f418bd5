# The programs' pictures, drawn at every size they are shown at by a tool of the
# build machine (ui/icons/pictures.cpp) into build/pictures: each program's icon,
# the editor's toolbar pictures and the reader's arrows. The target
# velmora_pictures_drawn makes them all; what uses one depends on it.

set(VELMORA_PICTURES ${CMAKE_BINARY_DIR}/pictures)
# A toolbar or button picture of 16 at 100, 125, 150 and 200 %.
set(VELMORA_CONTROL_SIZES 16 20 24 32)
# The icons in a Windows program file: the sizes Explorer, the Start menu and the
# taskbar show at any scale.
set(VELMORA_ICO_SIZES 16 20 24 32 40 48 64 256)
# The icons in the hicolor theme of a freedesktop system, at its sizes that serve
# menus, panels and launchers; the windows' own icon for the window manager's title
# bars and task lists at the small ones of them.
set(VELMORA_THEME_SIZES 16 24 32 48 64 128 256)
set(VELMORA_WINDOW_ICON_SIZES 16 24 32 48 64)
set(velmora_icons velmora lumetra installer klarex)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  ExternalProject_Add(velmora_pictures
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/ui/icons
    BINARY_DIR ${CMAKE_BINARY_DIR}/pictures-tool
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/pictures-tool/velmora_pictures)
  set(velmora_pictures_tool ${CMAKE_BINARY_DIR}/pictures-tool/velmora_pictures)
else()
  add_subdirectory(ui/icons)
  set(velmora_pictures_tool $<TARGET_FILE:velmora_pictures>)
endif()
# A changed tool draws them again.
set(velmora_pictures_depends ${velmora_pictures_tool} velmora_pictures)

set(velmora_drawn "")
# velmora_draw(PICTURE SIZE...): VELMORA_PICTURES/PICTURE/SIZE.png for each size.
function(velmora_draw picture)
  set(folder ${VELMORA_PICTURES}/${picture})
  list(TRANSFORM ARGN PREPEND ${folder}/ OUTPUT_VARIABLE files)
  list(TRANSFORM files APPEND .png)
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${velmora_pictures_tool} png ${folder} ${picture} ${ARGN}
    DEPENDS ${velmora_pictures_depends} VERBATIM)
  set(velmora_drawn ${velmora_drawn} ${files} PARENT_SCOPE)
endfunction()

foreach(picture new save add delete help calendar 101 102 103 104)
  velmora_draw(${picture} ${VELMORA_CONTROL_SIZES})
endforeach()
if(WIN32)
  foreach(icon ${velmora_icons})
    add_custom_command(OUTPUT ${VELMORA_PICTURES}/${icon}.ico
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_PICTURES}
      COMMAND ${velmora_pictures_tool} ico ${VELMORA_PICTURES}/${icon}.ico ${icon} ${VELMORA_ICO_SIZES}
      DEPENDS ${velmora_pictures_depends} VERBATIM)
    list(APPEND velmora_drawn ${VELMORA_PICTURES}/${icon}.ico)
  endforeach()
else()
  foreach(icon ${velmora_icons})
    velmora_draw(${icon} ${VELMORA_THEME_SIZES})
  endforeach()
endif()
add_custom_target(velmora_pictures_drawn DEPENDS ${velmora_drawn})

# velmora_add_pictures(TARGET NAME PREFIX PICTURE...): the pictures in TARGET's
# resources as ":/PREFIX/PICTURE/SIZE.png", at the sizes of a control.
function(velmora_add_pictures target name prefix)
  set(files "")
  foreach(picture ${ARGN})
    foreach(size ${VELMORA_CONTROL_SIZES})
      list(APPEND files ${VELMORA_PICTURES}/${picture}/${size}.png)
    endforeach()
  endforeach()
  qt_add_resources(${target} ${name} PREFIX ${prefix} BASE ${VELMORA_PICTURES} FILES ${files}
    OPTIONS ${CMAKE_AUTORCC_OPTIONS})
  add_dependencies(${target} velmora_pictures_drawn)
endfunction()

# velmora_window_icon(TARGET ICON): where the window system takes each window's icon
# from the window (X11), the program's icon in its own resources as
# ":/icon/SIZE.png", which its windows show (ui/platform/programicon.h); Windows
# takes it from the program file (cmake/WindowsProduct.cmake).
function(velmora_window_icon target icon)
  if(WIN32)
    return()
  endif()
  list(TRANSFORM VELMORA_WINDOW_ICON_SIZES PREPEND ${VELMORA_PICTURES}/${icon}/ OUTPUT_VARIABLE files)
  list(TRANSFORM files APPEND .png)
  qt_add_resources(${target} ${target}_icon PREFIX /icon BASE ${VELMORA_PICTURES}/${icon} FILES ${files}
    OPTIONS ${CMAKE_AUTORCC_OPTIONS})
  add_dependencies(${target} velmora_pictures_drawn)
endfunction()
