# Installation as a Debian tool lays it out: the program, its compressed manual page, the
# documents under share/doc/vantrel and a bash completion; `make package` makes a .deb of it.
# A static build (VANTREL_STATIC) needs nothing at run time but the kernel.

include(GNUInstallDirs)

option(VANTREL_STATIC "Link the program fully statically" OFF)
# The C++ library linked in, the C library shared: the dynamic loader's relocation of libstdc++
# took 1.6 of the 1.9 million instructions of a whole run on an empty source, more than twice
# what all of cp's run takes.
option(VANTREL_STATIC_CXX_RUNTIME "Link libstdc++ and libgcc into the program" ON)
if(VANTREL_STATIC)
  target_link_options(vantrel PRIVATE -static)
elseif(VANTREL_STATIC_CXX_RUNTIME AND NOT VANTREL_SANITIZE)
  target_link_options(vantrel PRIVATE -static-libstdc++ -static-libgcc)
endif()

set(VANTREL_PACKAGE_MAINTAINER "Example Softworks <vantrel@example.com>" CACHE STRING
    "Maintainer of the Debian package, also named in its changelog")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The changelog's latest entry is the version being packaged; a release without its entry is
# refused here rather than shipped with a changelog that names another version.
file(STRINGS ${packaging_dir}/changelog.in changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^vantrel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in begins with \"${changelog_head}\"; "
                      "its first entry must be for version ${PROJECT_VERSION}.")
endif()
configure_file(${packaging_dir}/changelog.in ${packaging_out}/changelog @ONLY)

# Debian compresses manual pages and changelogs with gzip -9n: -n keeps the file's name and
# time out of the archive, so that the same sources give the same package.
set(compressed)
foreach(pair "${PROJECT_SOURCE_DIR}/doc/vantrel.1|vantrel.1.gz"
             "${packaging_out}/changelog|changelog.gz"
             "${PROJECT_SOURCE_DIR}/README.md|README.md.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 input)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${packaging_out}/${output}
                     COMMAND gzip -9n -c ${input} > ${packaging_out}/${output}
                     DEPENDS ${input}
                     COMMENT "Compressing ${output}")
  list(APPEND compressed ${packaging_out}/${output})
endforeach()
add_custom_target(vantrel_documents ALL DEPENDS ${compressed})

set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantrel)
install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_out}/vantrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/README.md.gz ${packaging_out}/changelog.gz ${packaging_dir}/copyright
        DESTINATION ${docdir})
install(FILES examples/sample.txt DESTINATION ${docdir}/examples)
install(FILES ${packaging_dir}/vantrel.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME vantrel)
install(FILES ${packaging_dir}/vantrel.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vantrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour every line of a text file for ANSI terminals")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vantrel turns a plain text file into an ANSI file in which every line has a\n"
    "foreground colour of its own. The colours come from a fixed series of seven,\n"
    "so the same text always gives the same file, and no line has the colour of\n"
    "the line above it.\n"
    ".\n"
    "It runs as an interactive dialogue on an 80x25 PC text screen in the\n"
    "terminal, in a line mode when it is piped, and as a command-line tool for\n"
    "scripts and batches of bulletins. It reads and writes code page 437 or\n"
    "UTF-8 text, and can append the SAUCE record that ANSI viewers and BBS\n"
    "software read for the title, author, group and date.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_CURRENT_BINARY_DIR})
include(CPack)
