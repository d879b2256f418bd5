# The Windows product folder: what the programs need beside them, so that the
# folder runs on a machine with nothing installed (and under Wine): the Qt DLLs, the
# platform and style plugins, Qt's Japanese translations, mingw's runtime DLLs, and
# a qt.conf that tells Qt where they lie; the users' guide and the licences of what
# ships. The tests run against the same folder; the zip holds what users need of it.

set(velmora_product ${CMAKE_BINARY_DIR}/bin)
set(velmora_deployed "")

# The date of the sources, for what the build dates (the stripped DLLs' headers,
# the zip's entries): the one tools/windows.sh gives (the last commit's), else the
# last commit's when configured.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(velmora_source_date $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE velmora_source_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT velmora_source_date MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The date of the sources is not known: set SOURCE_DATE_EPOCH or build from a git clone")
endif()
set(velmora_dated ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${velmora_source_date})

# velmora_deploy(FILES... TO folder)
function(velmora_deploy)
  cmake_parse_arguments(ARG "" "TO" "FILES" ${ARGN})
  foreach(file ${ARG_FILES})
    get_filename_component(name ${file} NAME)
    set(copy ${ARG_TO}/${name})
    # Shipped without symbols or debugging information (mingw's runtime has five
    # times its code of it), dated as the sources.
    set(strip "")
    if(name MATCHES "\\.dll$")
      set(strip COMMAND ${velmora_dated} ${CMAKE_STRIP} --strip-all ${copy})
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
foreach(module Core Gui Widgets)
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

# zlib as Debian builds it for Windows (libz-mingw-w64), which Qt is built against,
# so that Debian's fixes reach the zip.
set(VELMORA_ZLIB_DLL /usr/${VELMORA_MINGW_TRIPLET}/lib/zlib1.dll)
if(NOT EXISTS ${VELMORA_ZLIB_DLL})
  message(FATAL_ERROR "zlib for Windows ${VELMORA_ZLIB_DLL} is not found (Debian: libz-mingw-w64)")
endif()
list(APPEND runtime_dlls ${VELMORA_ZLIB_DLL})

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

# Each program's icon in Explorer, on its shortcuts and its windows, its version
# information (Explorer's プロパティ → 詳細, Task Manager's name for it) and its
# manifest, from one resource script a program (cmake/program.rc.in); the version is
# the project's, which also names the zip and fills the list of installed programs.
# The icons are drawn at each size (cmake/Pictures.cmake).
set(velmora_version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
list(APPEND velmora_version_parts 0 0 0 0)
list(SUBLIST velmora_version_parts 0 4 velmora_version_parts)
list(JOIN velmora_version_parts "," VELMORA_VERSION_COMMAS)
# The year of the sources, for the copyright.
set(velmora_environment_date "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${velmora_source_date})
string(TIMESTAMP VELMORA_YEAR "%Y" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${velmora_environment_date}")

# velmora_program_resources(TARGET PROGRAM): PROGRAM's resources in TARGET, which is
# the program itself or a test that needs them.
function(velmora_program_resources target program)
  set(script ${CMAKE_BINARY_DIR}/resources/${program}.rc)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${velmora_resources_of_${program}}")
  add_dependencies(${target} velmora_pictures_drawn)
endfunction()

set(velmora_programs Velmo Lumetra Installer klarex)
foreach(entry "Velmo|velmora|Velmora スケジュール エディター" "Lumetra|lumetra|Lumetra スケジュール表示"
              "Installer|installer|Velmora セットアップ" "klarex|klarex|Velmora アンインストール")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 VELMORA_PROGRAM)
  list(GET entry 1 icon)
  list(GET entry 2 VELMORA_DESCRIPTION)
  set(VELMORA_ICON_FILE ${VELMORA_PICTURES}/${icon}.ico)
  set(VELMORA_MANIFEST_FILE ${CMAKE_BINARY_DIR}/resources/${VELMORA_PROGRAM}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in ${VELMORA_MANIFEST_FILE} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${CMAKE_BINARY_DIR}/resources/${VELMORA_PROGRAM}.rc @ONLY)
  set(velmora_resources_of_${VELMORA_PROGRAM} ${VELMORA_ICON_FILE} ${VELMORA_MANIFEST_FILE})
  velmora_program_resources(${VELMORA_PROGRAM} ${VELMORA_PROGRAM})
  add_dependencies(${VELMORA_PROGRAM} velmora_product)
  # Linked without symbols and without the time of the link in their headers.
  target_link_options(${VELMORA_PROGRAM} PRIVATE -s -Wl,--no-insert-timestamp)
endforeach()

# The licences of everything shipped: Qt's and those of the third-party code in it,
# collected from the Qt source it was built from (tools/windows.sh), and those of
# mingw-w64's and GCC's runtime, as Debian ships them.
if(NOT VELMORA_QT_NOTICES OR NOT EXISTS ${VELMORA_QT_NOTICES}/LICENSES/LGPL-3.0-only.txt)
  message(FATAL_ERROR "Qt's licence notices are not found: VELMORA_QT_NOTICES=${VELMORA_QT_NOTICES} "
    "(tools/windows.sh collects them from Qt's source)")
endif()
set(velmora_licences ${velmora_product}/licenses)
file(GLOB_RECURSE qt_notices RELATIVE ${VELMORA_QT_NOTICES} ${VELMORA_QT_NOTICES}/*)
set(velmora_licence_files "")
foreach(notice ${qt_notices})
  get_filename_component(folder ${velmora_licences}/Qt/${notice} DIRECTORY)
  add_custom_command(OUTPUT ${velmora_licences}/Qt/${notice}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_QT_NOTICES}/${notice} ${velmora_licences}/Qt/${notice}
    DEPENDS ${VELMORA_QT_NOTICES}/${notice} VERBATIM)
  list(APPEND velmora_licence_files licenses/Qt/${notice})
endforeach()
function(velmora_debian_version package result)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
    OUTPUT_VARIABLE version RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The Debian package ${package} is not installed")
  endif()
  set(${result} ${version} PARENT_SCOPE)
endfunction()
velmora_debian_version(mingw-w64-x86-64-dev VELMORA_MINGW_VERSION)
velmora_debian_version(gcc-mingw-w64-x86-64-posix-runtime VELMORA_GCC_RUNTIME_VERSION)
velmora_debian_version(libz-mingw-w64 VELMORA_ZLIB_VERSION)
foreach(pair "mingw-w64.txt=mingw-w64-x86-64-dev" "gcc-runtime.txt=gcc-mingw-w64-x86-64-posix-runtime"
             "zlib.txt=libz-mingw-w64")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 package)
  add_custom_command(OUTPUT ${velmora_licences}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${velmora_licences}
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/${package}/copyright ${velmora_licences}/${name}
    DEPENDS /usr/share/doc/${package}/copyright VERBATIM)
  list(APPEND velmora_licence_files licenses/${name})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/licenses-README.txt.in ${velmora_licences}/README.txt @ONLY NEWLINE_STYLE CRLF)
list(APPEND velmora_licence_files licenses/README.txt)
list(TRANSFORM velmora_licence_files PREPEND ${velmora_product}/ OUTPUT_VARIABLE licence_outputs)
add_custom_target(velmora_release_files ALL DEPENDS ${licence_outputs})
foreach(file ${velmora_licence_files})
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${velmora_product}/${file} DESTINATION ./${folder})
endforeach()

# What a Windows user downloads: the product folder as Velmora/ in a zip, without
# what only the tests use (the offscreen platform, Qt Test) or a data file of a
# run. The same sources give the same bytes (cmake/makezip.py).
set(velmora_shipped
  ${velmora_licence_files}
  README.ja.md README.ja.html ${velmora_screenshots}
  qt.conf plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll
  translations/qtbase_ja.qm)
foreach(file ${qt_dlls} ${runtime_dlls})
  get_filename_component(name ${file} NAME)
  list(APPEND velmora_shipped ${name})
endforeach()
foreach(program ${velmora_programs})
  list(APPEND velmora_shipped ${program}.exe)
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(velmora_zip ${CMAKE_BINARY_DIR}/Velmora-${PROJECT_VERSION}-windows-x64.zip)
add_custom_target(velmora_zip ALL
  COMMAND ${velmora_dated} ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/makezip.py ${velmora_zip} Velmora ${velmora_product}
    ${velmora_shipped}
  DEPENDS velmora_product velmora_release_files velmora_guide ${velmora_programs}
  VERBATIM)
