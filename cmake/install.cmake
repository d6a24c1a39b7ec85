# Installing the suite: every program in bin/ (each finds its companions
# beside itself), desktop entries, icons, the collection file type, manual
# pages, and a Debian package through CPack.
include(GNUInstallDirs)

set(velmora_programs Velmora Dravik Fenwold Ambrel velmora-cli)
if(TARGET Ostrak)
  list(APPEND velmora_programs Ostrak)
endif()
install(TARGETS ${velmora_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The help program is Dravik with the user guide appended behind it: it is
# installed as it was built and never stripped, which would cut the notes off.
install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/VelmoraHelp DESTINATION ${CMAKE_INSTALL_BINDIR})

set(dist ${PROJECT_SOURCE_DIR}/dist)
install(FILES ${dist}/desktop/velmora.desktop ${dist}/desktop/ostrak.desktop
              ${dist}/desktop/fenwold.desktop ${dist}/desktop/ambrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist}/icons/velmora.svg ${dist}/icons/ostrak.svg ${dist}/icons/fenwold.svg
              ${dist}/icons/ambrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${dist}/icons/application-x-velmora-collection.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
install(FILES ${dist}/mime/velmora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${dist}/man/Velmora.1 ${dist}/man/Ostrak.1 ${dist}/man/Dravik.1
              ${dist}/man/Fenwold.1 ${dist}/man/Ambrel.1 ${dist}/man/velmora-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora developers <dev@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Note editor suite for Polish text in Windows-1250")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Note editor suite for Polish text in Windows-1250\n Velmora keeps short titled notes in collections, with Polish text tools,\n exports and a template generator; Ostrak shows notes on a projector,\n Dravik and Fenwold read self-executing notes files, Ambrel launches\n the editor, and velmora-cli does the same work from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries come from the binaries' own needs; the platform plugins
# that draw the windows and the desktop's file-type and menu caches are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, shared-mime-info, desktop-file-utils")
set(strip_files)
foreach(program IN LISTS velmora_programs)
  list(APPEND strip_files ${CMAKE_INSTALL_BINDIR}/${program})
endforeach()
set(CPACK_STRIP_FILES ${strip_files})
include(CPack)
