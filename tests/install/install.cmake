# cmake -DBUILD=<build folder> -DPREFIX=<folder> -P install.cmake
# Installs the build into PREFIX, emptied first, so that the folder holds what the
# install rules lay out and nothing left from an earlier run.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY)
