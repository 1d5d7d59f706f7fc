# What `cmake --install` and the packages put where. Component "pagewren":
# the two programs, their manual pages, the desktop entry, the bookmark file
# type, the icons, the AppStream metainfo, the shell completion, the systemd
# user units and the installation defaults. Component "server": the update
# server, its manual page, its system unit and its settings. Manual pages
# and PNG icons are made at build time from docs/man/*.scd and
# data/icons/*.svg.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME pagewren)

find_program(PAGEWREN_SCDOC scdoc REQUIRED)
find_program(PAGEWREN_GZIP gzip REQUIRED)

set(PAGEWREN_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(PAGEWREN_GENERATED_DIR ${PROJECT_BINARY_DIR}/data)
set(PAGEWREN_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PAGEWREN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pagewren)

# Directories the install makes are 0755 whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(pagewren_generated)

# Manual pages: scdoc writes roff, gzip -n keeps the result byte-stable.
set(pagewren_man_pages pagewren-cli pagewren-server)
if(PAGEWREN_BUILD_GUI)
  list(APPEND pagewren_man_pages pagewren)
endif()
foreach(page IN LISTS pagewren_man_pages)
  set(component pagewren)
  if(page STREQUAL pagewren-server)
    set(component server)
  endif()
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
  set(roff ${PAGEWREN_GENERATED_DIR}/man/${page}.1)
  add_custom_command(OUTPUT ${roff}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGEWREN_GENERATED_DIR}/man
    COMMAND ${PAGEWREN_SCDOC} < ${source} > ${roff}
    COMMAND ${PAGEWREN_GZIP} -9 -n -f -k ${roff}
    DEPENDS ${source}
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND pagewren_generated ${roff}.gz)
  install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()

# The program's own Debian changelog (the package is native).
string(TIMESTAMP pagewren_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PAGEWREN_DATA_DIR}/changelog.in ${PAGEWREN_GENERATED_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PAGEWREN_GENERATED_DIR}/changelog.gz
  COMMAND ${PAGEWREN_GZIP} -9 -n -f -k ${PAGEWREN_GENERATED_DIR}/changelog
  DEPENDS ${PAGEWREN_GENERATED_DIR}/changelog
  VERBATIM)
list(APPEND pagewren_generated ${PAGEWREN_GENERATED_DIR}/changelog.gz)

install(TARGETS pagewren-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PAGEWREN_DATA_DIR}/completion/pagewren-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME pagewren-cli)
# zsh and fish look for vendor completions in these folders on Debian.
install(FILES ${PAGEWREN_DATA_DIR}/completion/_pagewren-cli
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
install(FILES ${PAGEWREN_DATA_DIR}/completion/pagewren-cli.fish
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
# systemd looks for user units under /usr/lib whatever the library folder.
install(FILES ${PROJECT_SOURCE_DIR}/contrib/pagewren-download.service
              ${PROJECT_SOURCE_DIR}/contrib/pagewren-download.timer
  DESTINATION lib/systemd/user)
# The program reads this one fixed path, whatever the prefix.
install(FILES ${PAGEWREN_DATA_DIR}/defaults.conf DESTINATION /etc/pagewren)
install(FILES ${PAGEWREN_DATA_DIR}/copyright ${PAGEWREN_GENERATED_DIR}/changelog.gz
  DESTINATION ${PAGEWREN_DOC_DIR})

# The update server: a system service under its own user (made by the
# package's postinst), its data in /var/lib/pagewren-server, the options of
# "serve" in /etc/pagewren-server. Debian 12 keeps system units in /lib.
install(TARGETS pagewren-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${PAGEWREN_DATA_DIR}/server/pagewren-server.service
  DESTINATION /lib/systemd/system COMPONENT server)
install(FILES ${PAGEWREN_DATA_DIR}/server/pagewren-server.conf
  DESTINATION /etc/pagewren-server COMPONENT server)
install(FILES ${PAGEWREN_DATA_DIR}/copyright ${PAGEWREN_GENERATED_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pagewren-server COMPONENT server)

if(PAGEWREN_BUILD_GUI)
  find_program(PAGEWREN_RSVG_CONVERT rsvg-convert REQUIRED)
  install(TARGETS pagewren RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PAGEWREN_DATA_DIR}/org.pagewren.Pagewren.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${PAGEWREN_DATA_DIR}/pagewren.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages)
  install(FILES ${PAGEWREN_DATA_DIR}/org.pagewren.Pagewren.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  # The run's completed sound, our own short chime.
  install(FILES ${PAGEWREN_DATA_DIR}/sounds/feature.wav
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/pagewren/sounds)
  # The program icon and the bookmark file type's icon, each as SVG and as
  # PNGs at the hicolor sizes.
  foreach(icon IN ITEMS apps/pagewren mimetypes/application-x-pagewren-bookmark)
    get_filename_component(context ${icon} DIRECTORY)
    get_filename_component(name ${icon} NAME)
    set(svg ${PAGEWREN_DATA_DIR}/icons/${name}.svg)
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/${context})
    foreach(size IN LISTS PAGEWREN_ICON_SIZES)
      set(png ${PAGEWREN_GENERATED_DIR}/icons/${size}/${name}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGEWREN_GENERATED_DIR}/icons/${size}
        COMMAND ${PAGEWREN_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
        DEPENDS ${svg}
        VERBATIM)
      list(APPEND pagewren_generated ${png})
      install(FILES ${png}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/${context})
    endforeach()
  endforeach()
endif()

add_custom_target(pagewren_install_data ALL DEPENDS ${pagewren_generated})
