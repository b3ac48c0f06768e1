# SPDX-License-Identifier: Apache-2.0
# Installs the build into a fresh prefix and runs the installed veskary-cli.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(program "${PREFIX}/bin/veskary-cli")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "bin/veskary-cli was not installed")
endif()
execute_process(COMMAND "${program}" --version RESULT_VARIABLE status OUTPUT_VARIABLE version)
file(REMOVE_RECURSE "${PREFIX}")
if(NOT status EQUAL 0 OR NOT version STREQUAL "veskary-cli ${VERSION}\n")
  message(FATAL_ERROR "the installed veskary-cli said '${version}' (exit status ${status})")
endif()
