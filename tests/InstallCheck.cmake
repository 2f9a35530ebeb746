# Installs the build into a scratch prefix, checks that every file is in its place and
# that the installed program answers --version with the project's version.
# cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P InstallCheck.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${log}")
endif()
foreach(file bin/kelvo share/man/man1/kelvo.1 share/doc/kelvo/README.md)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${PREFIX}/${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/kelvo" --version RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out STREQUAL "kelvo ${VERSION}\n")
  message(FATAL_ERROR "installed kelvo --version gave status ${result}, \"${out}\" \"${err}\"; "
                      "expected \"kelvo ${VERSION}\"")
endif()
file(REMOVE_RECURSE "${PREFIX}")
