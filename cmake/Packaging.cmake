# How Quenthal installs into a prefix, and its Debian package.
#
#   <prefix>/bin/quenthal, quenthal-cli                  the window and the command line front end
#   <prefix>/lib/quenthal/drivers/*.so                   driver modules (drivers/common/CMakeLists.txt)
#   <prefix>/share/quenthal/Qth_DE.txt                   German texts (app/CMakeLists.txt)
#   <prefix>/share/doc/quenthal/manual-en.html, -de.html the user manual that Help opens
#   <prefix>/share/applications, metainfo, icons/hicolor the desktop's menu entry, software centre, icon
#
# The programs find their drivers and files from the folder above bin/, so the tree can live under
# any prefix.

set(QUENTHAL_APP_ID de.brenholt.Quenthal)

# The programs install themselves to bin/ where they are defined (ui/, cli/).

# Desktop integration: menu entry, AppStream metainfo, the icon in every size the themes look for.
install(FILES ${PROJECT_SOURCE_DIR}/share/applications/${QUENTHAL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/share/metainfo/${QUENTHAL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/share/icons/hicolor DESTINATION share/icons)

# The manual: one self-contained HTML page per language, its style sheet and screenshots embedded,
# so a browser opens it from the disk without any other file. Written beside the build's bin/ too,
# so Help finds it when the program runs from the build tree.
set(_manual_dir ${PROJECT_BINARY_DIR}/share/doc/quenthal)
file(GLOB _manual_inputs CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/docs/manual/*.css ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
set(_manual_pages "")
foreach(_language en de)
  set(_page ${_manual_dir}/manual-${_language}.html)
  add_custom_command(
    OUTPUT ${_page}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/docs/manual/manual-${_language}.html
            -DOUTPUT=${_page} -DSCREENSHOTS=${PROJECT_SOURCE_DIR}/docs/screenshots
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedManual.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/manual-${_language}.html ${_manual_inputs}
            ${PROJECT_SOURCE_DIR}/cmake/EmbedManual.cmake
    COMMENT "Manual (${_language})"
    VERBATIM)
  list(APPEND _manual_pages ${_page})
endforeach()

# Debian wants the changelog compressed at the highest level and without a time stamp.
set(_changelog ${_manual_dir}/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${_changelog}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  VERBATIM)
# Manual pages of the two programs, compressed the same way; installed with the program they describe.
set(_man_pages "")
foreach(_program quenthal quenthal-cli)
  set(_man_page ${PROJECT_BINARY_DIR}/share/man/man1/${_program}.1.gz)
  add_custom_command(
    OUTPUT ${_man_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/share/man/man1
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/man/${_program}.1 > ${_man_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${_program}.1
    VERBATIM)
  list(APPEND _man_pages ${_man_page})
  if(TARGET ${_program})
    install(FILES ${_man_page} DESTINATION share/man/man1)
  endif()
endforeach()
add_custom_target(quenthal_docs ALL DEPENDS ${_manual_pages} ${_changelog} ${_man_pages})
install(FILES ${_manual_pages} ${_changelog} ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION share/doc/quenthal)
# The manual in the system's documentation index, and lintian's known exceptions of this package.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/quenthal-manual-en ${PROJECT_SOURCE_DIR}/packaging/debian/quenthal-manual-de
        DESTINATION share/doc-base)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides DESTINATION share/lintian/overrides
        RENAME quenthal)

# ---- The Debian package (CPack's DEB generator; tools/package builds it) ----
set(QUENTHAL_PACKAGE_MAINTAINER "Quenthal developers <quenthal@brenholt.de>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenthal)
set(CPACK_PACKAGE_VENDOR "Brenholt Engineering")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUENTHAL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-channel audio test-signal generator")
set(CPACK_PACKAGE_DESCRIPTION
"Quenthal computes test signals in real time and plays them on every
output of a sound interface: banks of up to ten sine tones per output,
square waves with an adjustable duty ratio, logarithmic sweeps, white
and pink noise, and tone bursts. Each output has its own frequencies and
levels in dBFS; a master gain, a mute and soft fades act on all of them.
Thirty-two presets store complete settings, and a one-point calibration
shows the output levels in mV, dBV or dBu.

It plays through JACK (and PipeWire's JACK server), ALSA, or a WAV file
writer, and comes with a Qt window and a command line front end for
test scripts.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUENTHAL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps over the programs and driver modules: Qt 6 Widgets,
# libjack-jackd2-0 or any libjack (libjack-0.125), libasound2, each with the lowest version whose
# symbols we use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Help opens the manual with xdg-open; a JACK server is one of three ways to play.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
