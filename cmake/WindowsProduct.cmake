# The Windows product folder: what the programs need beside them, so that the
# folder runs on a machine with nothing installed (and under Wine): the Qt DLLs, the
# platform and style plugins, Qt's Japanese translations, mingw's runtime DLLs, and
# a qt.conf that tells Qt where they lie. The tests run against the same folder.

set(velmora_product ${CMAKE_BINARY_DIR}/bin)
set(velmora_deployed "")

# velmora_deploy(FILES... TO folder)
function(velmora_deploy)
  cmake_parse_arguments(ARG "" "TO" "FILES" ${ARGN})
  foreach(file ${ARG_FILES})
    get_filename_component(name ${file} NAME)
    set(copy ${ARG_TO}/${name})
    # mingw's runtime comes with its debugging information, five times its code.
    set(strip "")
    if(name MATCHES "\\.dll$")
      set(strip COMMAND ${CMAKE_STRIP} --strip-debug ${copy})
    endif()
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_TO}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
      ${strip}
      DEPENDS ${file} VERBATIM)
    list(APPEND velmora_deployed ${copy})
    # What the product folder holds is installed to the same place in it.
    file(RELATIVE_PATH destination ${velmora_product} ${ARG_TO})
    if(NOT destination MATCHES "^\\.\\.")
      install(FILES ${copy} DESTINATION ./${destination})
    endif()
  endforeach()
  set(velmora_deployed ${velmora_deployed} PARENT_SCOPE)
endfunction()

# Qt's own files, found from where Qt Core lies (a -release build). Every module
# the programs may link is shipped, whichever subfolder found it.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_prefix ${qt_core_dll} DIRECTORY)
get_filename_component(qt_prefix ${qt_prefix} DIRECTORY)
set(qt_dlls "")
foreach(module Core Gui Widgets Network)
  list(APPEND qt_dlls ${qt_prefix}/bin/Qt6${module}.dll)
endforeach()

# mingw's runtime, where the compiler keeps it.
set(runtime_dlls "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "mingw's runtime library ${dll} is not found by ${CMAKE_CXX_COMPILER}")
  endif()
  list(APPEND runtime_dlls ${found})
endforeach()

# Qt's translations do not depend on the system: the host's serve.
find_file(VELMORA_QTBASE_JA qtbase_ja.qm
  PATHS /usr/share/qt6/translations ${qt_prefix}/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VELMORA_QTBASE_JA)
  message(FATAL_ERROR "Qt's Japanese translation qtbase_ja.qm is not found (Debian: qt6-translations-l10n)")
endif()

velmora_deploy(TO ${velmora_product} FILES ${qt_dlls} ${runtime_dlls})
velmora_deploy(TO ${velmora_product}/plugins/platforms
  FILES ${qt_prefix}/plugins/platforms/qwindows.dll ${qt_prefix}/plugins/platforms/qoffscreen.dll)
velmora_deploy(TO ${velmora_product}/plugins/styles FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll)
velmora_deploy(TO ${velmora_product}/translations FILES ${VELMORA_QTBASE_JA})

# The tests lie in a folder of their own, with QtTest beside them; the runner puts
# the product folder on the DLL search path.
if(BUILD_TESTING)
  velmora_deploy(TO ${CMAKE_BINARY_DIR}/tests FILES ${qt_prefix}/bin/Qt6Test.dll)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/tests/qt.conf CONTENT "[Paths]\nPrefix = ../bin\n")
endif()

# Prefix "." makes Qt look for plugins and translations beside the programs.
file(GENERATE OUTPUT ${velmora_product}/qt.conf CONTENT "[Paths]\nPrefix = .\n")
install(FILES ${velmora_product}/qt.conf DESTINATION .)
add_custom_target(velmora_product ALL DEPENDS ${velmora_deployed})

# The programs' icon in Explorer and on their shortcuts: the picture of their
# windows' icon (ui/icons/velmora.xpm, drawn 16 by 16, made an .ico of 16 and 32).
set(velmora_icon ${PROJECT_SOURCE_DIR}/ui/icons/velmora.ico)
file(WRITE ${CMAKE_BINARY_DIR}/velmora.rc "IDI_ICON1 ICON \"${velmora_icon}\"\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/velmora.rc PROPERTIES OBJECT_DEPENDS ${velmora_icon})
foreach(program Velmo Lumetra Installer klarex)
  add_dependencies(${program} velmora_product)
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/velmora.rc)
endforeach()

# What a Windows user downloads: the product folder as Velmora/ in a zip.
set(velmora_zip ${CMAKE_BINARY_DIR}/Velmora-windows.zip)
add_custom_target(velmora_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/zip/Velmora
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${velmora_product} ${CMAKE_BINARY_DIR}/zip/Velmora
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/zip/Velmora/velmo.dat ${velmora_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${CMAKE_COMMAND} -E tar cf ${velmora_zip} --format=zip Velmora
  DEPENDS velmora_product Velmo Lumetra Installer klarex
  VERBATIM)
