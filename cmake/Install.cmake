# `cmake --install build [--prefix P]` (and DESTDIR staging) puts things where Linux hosts and users look:
# P/lib/vst3 and P/lib/lv2 (the plug-in folders hosts search; not the multiarch library folder), the tools in
# P/bin, the factory presets in P/share/vst3/presets/<vendor>/<plug-in> (the system preset folder VST3 hosts
# search), the licences in P/share/doc. `cpack -G DEB` in the build folder makes a package installing into /usr.
include(GNUInstallDirs)

install(DIRECTORY "$<TARGET_FILE_DIR:Vexa_VST3>/../../" DESTINATION "lib/vst3/zyl Vexa.vst3"
    USE_SOURCE_PERMISSIONS COMPONENT plugins)
install(DIRECTORY "$<TARGET_FILE_DIR:Vexa_LV2>/" DESTINATION "lib/lv2/zyl Vexa.lv2"
    USE_SOURCE_PERMISSIONS COMPONENT plugins)
# In a folder named after the package, as Debian names documentation folders: the licences, the
# machine-readable copyright file and the changelog (compressed, as Debian keeps changelogs).
set(VEXA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${VEXA_CHANGELOG_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/deb/changelog > ${VEXA_CHANGELOG_GZ}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/deb/changelog
    COMMENT "Compressing the changelog")
add_custom_target(vexa_changelog ALL DEPENDS ${VEXA_CHANGELOG_GZ})
install(FILES LICENSE resources/Arial.ttf.LICENSE packaging/deb/copyright ${VEXA_CHANGELOG_GZ}
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/zyl-vexa" COMPONENT plugins)

if(VEXA_BUILD_TOOLS)
    install(TARGETS vexa-render vexa-snapshot vexa-measure RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT tools)
    install(DIRECTORY "${VEXA_VST3_PRESETS}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/vst3/presets/Zylar/zyl Vexa"
        COMPONENT plugins FILES_MATCHING PATTERN "*.vstpreset")
    install(FILES ${VEXA_MAN_PAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT tools)
endif()

set(CPACK_PACKAGE_NAME "zyl-vexa")
set(CPACK_PACKAGE_VENDOR "Zylar")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo saturation plug-in (VST3, LV2) with oversampling")
# One string: a CMake list would join its items with ";" into the control file. Lines shorter than 80
# characters with the space Debian's control file puts before each.
set(CPACK_PACKAGE_DESCRIPTION "zyl Vexa is a static wave shaper (hard clip, soft clip, sine clip, tanh)
with drive and boost, offset, automatic gain compensation, dry/wet mix,
output level, 2x to 16x oversampling and a DC blocker, with level meters,
a live transfer-curve scope and factory presets. This package holds the
VST3 and LV2 plug-ins and the command-line tools vexa-render,
vexa-snapshot and vexa-measure.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zylar <packages@zylar.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The binaries go into the package stripped; their symbols into zyl-vexa-dbgsym (a .ddeb), where Debian keeps
# them (/usr/lib/debug/.build-id/), so that a crash in a host can still be read.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The package's own build folder holds no tests, fuzzers or benchmarks to install.
set(CPACK_COMPONENTS_ALL plugins tools)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
