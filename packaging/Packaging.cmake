# What a desktop needs beside the two programs (installed by their rooms), and the Debian
# package made of it all: cpack -G DEB in the build folder.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/regressions.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/regressions.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The examples: where the application finds them to offer at the first start, and with their
# README among the documentation.
set(examples ${CMAKE_CURRENT_LIST_DIR}/../examples/cars.pyd
             ${CMAKE_CURRENT_LIST_DIR}/../examples/cars.pya
             ${CMAKE_CURRENT_LIST_DIR}/../examples/stackloss.mud
             ${CMAKE_CURRENT_LIST_DIR}/../examples/stackloss.mua)
install(FILES ${examples} DESTINATION ${CMAKE_INSTALL_DATADIR}/regressions/examples)
install(FILES ${examples} ${CMAKE_CURRENT_LIST_DIR}/../examples/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/regressions/examples)
# The certified problems that regressions-batch verifie and "Vérifier la précision" run.
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../certifies/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/regressions/certifies FILES_MATCHING PATTERN "*.txt")

# The Debian documentation: the copyright in the machine-readable format, and the changelog
# of the package compressed as Debian installs it.
set(REGRESSIONS_MAINTAINER "Regressions <regressions@example.org>"
    CACHE STRING "The package's maintainer: name <address>")
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)

# The manual pages are French: in the French section, and in the default one so that man finds
# them whatever the language of the session. Compressed as Debian installs them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog >
          ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/regressions)

foreach(page regressions.1 regressions-batch.1)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/man/${page} > ${compressed}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man/${page}
    VERBATIM)
  list(APPEND manual_pages ${compressed})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)

set(CPACK_PACKAGE_NAME regressions)
set(CPACK_PACKAGE_VENDOR "Regressions")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${REGRESSIONS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculateur de régressions polynomiales et multiples")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Régressions ajuste par les moindres carrés un polynôme de degré 10 au plus,
ou une régression linéaire multiple à 10 variables indépendantes au plus,
par analyse brute ou par sélection pas à pas. Les données et les résultats
sont de petits fichiers texte du dossier courant. Le paquet fournit aussi
regressions-batch : le calcul, l'import et l'impression en ligne de commande.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The designed fonts are matched with Liberation; Qt's own dialogs speak French with its
# translations. The libraries (Qt, QuaZip for spreadsheet files) come from SHLIBDEPS.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
