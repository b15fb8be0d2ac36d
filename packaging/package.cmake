# Installation and the Debian package (scripts/package): the tool, the
# simulator, the command line, a training launcher, desktop entries and icon.
include(GNUInstallDirs)
foreach(program gx90config gx90sim gx90cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(PROGRAMS packaging/gx90config-training DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/gx90config.desktop packaging/gx90config-training.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/gx90config.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(EXISTS ${CMAKE_SOURCE_DIR}/docs/guide.md)
  install(FILES docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gx90config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "GX90 Configurator team")
set(CPACK_PACKAGE_CONTACT "GX90 Configurator team <gx90config@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the GX90 gateway and its LoRa terminals")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "configuration tool for the GX90 gateway and its LoRa terminals\n\
 Verifies the gateway's password, reads, edits and writes its parameter set,\n\
 reads history and alarm records with CSV export, keeps XML profiles,\n\
 configures terminals and watches the gateway's debug traffic over a serial\n\
 port, in Chinese and English. Includes gx90cli for provisioning many gateways\n\
 from the command line and gx90sim, a simulated gateway for training.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform and image plug-ins at run time, out of dpkg-shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb")
set(CPACK_STRIP_FILES ON)
include(CPack)
