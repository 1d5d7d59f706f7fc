# The window's catalogues: translations/pagewren_<lang>.ts, compiled by Qt's
# lrelease into .qm files that are embedded in pagewren_gui under :/i18n/
# (one way only: nothing is installed beside the program). The start-up
# picks one by the system locale (gui/shell/translations.h).
find_program(PAGEWREN_LRELEASE NAMES lrelease lrelease-qt6
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}" /usr/lib/qt6/bin
  NO_CACHE REQUIRED)

# pagewren_add_translations(<target>): builds every catalogue of
# translations/ and adds the resource file that holds them to <target>.
function(pagewren_add_translations target)
  file(GLOB catalogues CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/pagewren_*.ts)
  set(entries "")
  set(outputs "")
  foreach(ts ${catalogues})
    get_filename_component(base ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${base}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${PAGEWREN_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "Compiling the catalogue ${base}.ts"
      VERBATIM)
    string(APPEND entries "    <file alias=\"${base}.qm\">${qm}</file>\n")
    list(APPEND outputs ${qm})
  endforeach()
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/pagewren_i18n.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/i18n\">\n${entries}  </qresource>\n</RCC>\n")
  add_custom_target(${target}_catalogues DEPENDS ${outputs})
  add_dependencies(${target} ${target}_catalogues)
  target_sources(${target} PRIVATE ${qrc})
endfunction()
