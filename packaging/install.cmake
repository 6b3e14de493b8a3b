# Velmar as a program of the system: what `cmake --install` puts under the
# prefix (the program, its desktop entry, icons, manual page and AppStream
# metadata) and the Debian package that `cpack -G DEB` (scripts/package)
# builds from the same files.
include(GNUInstallDirs)

set(VELMAR_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VELMAR_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(VELMAR_APPSTREAM_ID io.github.velmar.velmar)
set(VELMAR_ICON_SIZES 16 32 48 256)

# ---- Icons ---------------------------------------------------------------
# The PNGs are drawn at build time by the same function that draws the
# window's icon, so the desktop and the window never disagree.
find_package(PNG REQUIRED)
add_executable(velmar_iconpng ${VELMAR_PACKAGING_DIR}/iconpng.cpp ${CMAKE_SOURCE_DIR}/platform/host/icon.cpp)
target_include_directories(velmar_iconpng PRIVATE ${CMAKE_SOURCE_DIR}/platform/host)
target_link_libraries(velmar_iconpng PRIVATE PNG::PNG)

set(VELMAR_ICON_PNGS)
foreach(size ${VELMAR_ICON_SIZES})
  set(png ${VELMAR_PACKAGING_OUT}/icons/${size}x${size}/velmar.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMAR_PACKAGING_OUT}/icons/${size}x${size}
    COMMAND velmar_iconpng ${size} ${png}
    DEPENDS velmar_iconpng
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND VELMAR_ICON_PNGS ${png})
endforeach()

# ---- Manual page and the Debian package's own documents --------------------
# The version and date in the manual page and the metainfo are the
# changelog's latest entry (release.cmake).
configure_file(${VELMAR_PACKAGING_DIR}/velmar.1.in ${VELMAR_PACKAGING_OUT}/velmar.1 @ONLY)
configure_file(${VELMAR_PACKAGING_DIR}/${VELMAR_APPSTREAM_ID}.metainfo.xml.in
               ${VELMAR_PACKAGING_OUT}/${VELMAR_APPSTREAM_ID}.metainfo.xml @ONLY)
# Debian keeps manual pages and changelogs compressed, without a timestamp.
set(VELMAR_GZIPPED)
foreach(doc ${VELMAR_PACKAGING_OUT}/velmar.1 ${VELMAR_CHANGELOG})
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${VELMAR_PACKAGING_OUT}/${name}.gz
    COMMAND gzip -9nc ${doc} > ${VELMAR_PACKAGING_OUT}/${name}.gz
    DEPENDS ${doc}
    COMMENT "Compressing ${name}")
  list(APPEND VELMAR_GZIPPED ${VELMAR_PACKAGING_OUT}/${name}.gz)
endforeach()
add_custom_target(velmar_packaging ALL DEPENDS ${VELMAR_ICON_PNGS} ${VELMAR_GZIPPED})
# Whatever builds the program (scripts/run builds only it) can also install it.
add_dependencies(velmar velmar_packaging)

# ---- Install ---------------------------------------------------------------
install(TARGETS velmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELMAR_PACKAGING_DIR}/velmar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMAR_PACKAGING_OUT}/${VELMAR_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${VELMAR_ICON_SIZES})
  install(FILES ${VELMAR_PACKAGING_OUT}/icons/${size}x${size}/velmar.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${VELMAR_PACKAGING_DIR}/velmar.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The package's staging install (VELMAR_DEBIAN, set by CPack below) takes the
# compressed manual page and adds the copyright and changelog Debian asks for;
# a plain install takes the manual page as it is.
install(CODE "
  if(VELMAR_DEBIAN)
    file(INSTALL \"${VELMAR_PACKAGING_OUT}/velmar.1.gz\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
    file(INSTALL \"${VELMAR_PACKAGING_DIR}/copyright\" \"${VELMAR_PACKAGING_OUT}/changelog.gz\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/doc/velmar\")
  else()
    file(INSTALL \"${VELMAR_PACKAGING_OUT}/velmar.1\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
  endif()
")

# ---- Debian package ----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmar)
set(CPACK_PACKAGE_VENDOR "Velmar developers")
set(CPACK_PACKAGE_CONTACT "Velmar developers <velmar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small editor for plain text files with CR LF line ends")
set(CPACK_PACKAGE_DESCRIPTION
"Velmar edits one text document at a time in a window with a menu bar, both
scroll bars, dialogs and message boxes, in the manner of a 16-bit,
message-based window system. It reads and writes plain text files with CR LF
line ends in code page 850: lines of up to 253 characters, up to 4096 lines
and 50,000 bytes. It asks before unsaved changes are lost, and writes an
emergency copy when it is ended with unsaved changes.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The glyphs are made with FreeType and fontconfig, which the program loads
# itself (a warm start needs neither), so the libraries' own scan misses them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfreetype6, libfontconfig1")
# The Courier-style face the editor's text is drawn in; without it a plainer
# fixed-pitch font stands in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-urw-base35)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_CUSTOM_INSTALL_VARIABLES VELMAR_DEBIAN=TRUE)
include(CPack)

if(VELMAR_TESTS)
  add_subdirectory(tests/packaging)
endif()
