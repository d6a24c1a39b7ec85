# Installing the suite: every program in bin/ (each finds its companions
# beside itself), desktop entries, icons, the collection file type, AppStream
# data, manual pages, bash completion, and a Debian package through CPack.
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
              ${dist}/icons/ambrel.svg ${dist}/icons/dravik.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${dist}/icons/application-x-velmora-collection.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
# The PNG sizes (scripts/render-icons), which Qt draws without its SVG module.
install(DIRECTORY ${dist}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.png")
install(FILES ${dist}/mime/velmora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${dist}/metainfo/velmora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/completion/velmora-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages and the changelog are installed compressed, as Debian keeps
# them: gzip -9 without a name or time stamp, so each build gives the same
# bytes.
set(velmora_man_pages Velmora.1 Ostrak.1 Dravik.1 VelmoraHelp.1 Fenwold.1 Ambrel.1
    velmora-cli.1)
set(velmora_compressed)
function(velmora_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  set(velmora_compressed ${velmora_compressed} ${output} PARENT_SCOPE)
endfunction()
foreach(page IN LISTS velmora_man_pages)
  velmora_gzip(${dist}/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
velmora_gzip(${dist}/debian/changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_target(compressed_docs ALL DEPENDS ${velmora_compressed})

# Debian's place for a package's documents: its name in lower case.
set(velmora_docdir ${CMAKE_INSTALL_DATADIR}/doc/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${dist}/debian/copyright
              ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${velmora_docdir})
install(FILES ${dist}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME velmora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora developers <dev@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Note editor suite for Polish text in Windows-1250")
# The long description: one paragraph, which apt wraps. CPack puts the
# summary line above it and a blank before each of these lines, so none may
# start with a blank (that would show it as it stands, unwrapped).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora keeps short titled notes in collections, with Polish text tools,\n\
exports and a template generator; Ostrak shows notes on a projector,\n\
Dravik and Fenwold read self-executing notes files, Ambrel launches the\n\
editor, and velmora-cli does the same work from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries come from the binaries' own needs; the platform plugins
# that draw the windows and the fonts whose glyphs they show are named.
# The desktop's file-type, menu and icon caches are brought up to date by
# the triggers of the packages that own them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(strip_files)
foreach(program IN LISTS velmora_programs)
  list(APPEND strip_files ${CMAKE_INSTALL_BINDIR}/${program})
endforeach()
set(CPACK_STRIP_FILES ${strip_files})
include(CPack)
