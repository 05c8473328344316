# The program's translations: each catalogue (translations/trackel_LANG.ts) is compiled by Qt's
# lrelease at build time and built into the target as the resource :/i18n/trackel_LANG.qm, so
# the program needs no file beside it. lrelease comes with Debian's qt6-l10n-tools, which has no
# CMake package of its own (that one comes with Qt's designer tools); it sits among Qt's programs.
find_program(TRACKEL_LRELEASE NAMES lrelease lrelease-qt6
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" REQUIRED)

function(trackel_add_translations target)
  set(qm_files)
  foreach(ts ${ARGN})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${TRACKEL_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  qt_add_resources(${target} trackel_translations
    PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n FILES ${qm_files})
endfunction()
