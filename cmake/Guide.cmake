# The users' guide beside the programs, for the editor's help: README.ja.md as the
# users of this system read it (the parts marked for the other system left out), the
# pictures of this system's programs as docs/screenshots/*.png, and on Windows the
# same guide as a page that opens by double click. A tool of the build machine, with
# its own Qt, reads the guide as the help window does (tools/guidehtml).
if(WIN32)
  set(velmora_guide_system windows)
  set(velmora_pictures_folder docs/screenshots/windows)
else()
  set(velmora_guide_system linux)
  set(velmora_pictures_folder docs/screenshots)
endif()

include(ExternalProject)
ExternalProject_Add(guidehtml
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/guidehtml
  BINARY_DIR ${CMAKE_BINARY_DIR}/guidehtml
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/guidehtml/guidehtml)

set(velmora_guide_outputs ${VELMORA_PRODUCT_FOLDER}/README.ja.md)
set(velmora_guide_files README.ja.md)
if(WIN32)
  list(APPEND velmora_guide_outputs ${VELMORA_PRODUCT_FOLDER}/README.ja.html)
  list(APPEND velmora_guide_files README.ja.html)
endif()
add_custom_command(OUTPUT ${velmora_guide_outputs}
  COMMAND ${CMAKE_BINARY_DIR}/guidehtml/guidehtml ${velmora_guide_system} ${PROJECT_SOURCE_DIR}/README.ja.md
    ${velmora_guide_outputs}
  DEPENDS guidehtml ${PROJECT_SOURCE_DIR}/README.ja.md VERBATIM)

file(GLOB velmora_pictures RELATIVE ${PROJECT_SOURCE_DIR}/${velmora_pictures_folder} CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/${velmora_pictures_folder}/*.png)
# As the product folder and the zip hold them, relative to the product folder.
set(velmora_screenshots "")
foreach(picture ${velmora_pictures})
  set(copy ${VELMORA_PRODUCT_FOLDER}/docs/screenshots/${picture})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_PRODUCT_FOLDER}/docs/screenshots
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${velmora_pictures_folder}/${picture} ${copy}
    DEPENDS ${PROJECT_SOURCE_DIR}/${velmora_pictures_folder}/${picture} VERBATIM)
  list(APPEND velmora_guide_outputs ${copy})
  list(APPEND velmora_guide_files docs/screenshots/${picture})
  list(APPEND velmora_screenshots docs/screenshots/${picture})
endforeach()
add_custom_target(velmora_guide ALL DEPENDS ${velmora_guide_outputs})
foreach(file ${velmora_guide_files})
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${VELMORA_PRODUCT_FOLDER}/${file} DESTINATION ./${folder})
endforeach()
