# SPDX-License-Identifier: Apache-2.0
# Writes veskarycrypto.pc while installing: only then is the prefix known
# (cmake --install --prefix), so the file names the folders of this
# installation itself. DESTDIR only stages the files and is not part of them.
# Expects veskary_pc_template, veskary_pc_version, veskary_pc_libdir_setting
# and veskary_pc_includedir_setting (as GNUInstallDirs gave them).
set(veskary_pc_prefix "${CMAKE_INSTALL_PREFIX}")
foreach(kind libdir includedir)
  set(setting "${veskary_pc_${kind}_setting}")
  if(IS_ABSOLUTE "${setting}")
    set(veskary_pc_${kind} "${setting}")
  else()
    set(veskary_pc_${kind} "\${prefix}/${setting}")
  endif()
endforeach()
if(IS_ABSOLUTE "${veskary_pc_libdir_setting}")
  set(destination "${veskary_pc_libdir_setting}/pkgconfig")
else()
  set(destination "${CMAKE_INSTALL_PREFIX}/${veskary_pc_libdir_setting}/pkgconfig")
endif()
set(pc_file "${destination}/veskarycrypto.pc")
message(STATUS "Installing: $ENV{DESTDIR}${pc_file}")
configure_file("${veskary_pc_template}" "$ENV{DESTDIR}${pc_file}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc_file}")
