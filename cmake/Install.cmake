# `cmake --install build [--prefix P]` (and DESTDIR staging) puts things where Linux hosts and users look:
# P/lib/vst3 and P/lib/lv2 (the plug-in folders hosts search; not the multiarch library folder), the tools in
# P/bin, the factory presets in P/share/vst3/presets/<vendor>/<plug-in> (the system preset folder VST3 hosts
# search), the licences in P/share/doc. `cpack -G DEB` in the build folder makes a package installing into /usr.
include(GNUInstallDirs)

install(DIRECTORY "$<TARGET_FILE_DIR:Vexa_VST3>/../../" DESTINATION "lib/vst3/zyl Vexa.vst3"
    USE_SOURCE_PERMISSIONS COMPONENT plugins)
install(DIRECTORY "$<TARGET_FILE_DIR:Vexa_LV2>/" DESTINATION "lib/lv2/zyl Vexa.lv2"
    USE_SOURCE_PERMISSIONS COMPONENT plugins)
# In a folder named after the package, as Debian names documentation folders.
install(FILES LICENSE resources/Arial.ttf.LICENSE DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/zyl-vexa"
    COMPONENT plugins)

if(VEXA_BUILD_TOOLS)
    install(TARGETS vexa-render vexa-snapshot vexa-measure RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT tools)
    install(DIRECTORY "${VEXA_VST3_PRESETS}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/vst3/presets/Zylar/zyl Vexa"
        COMPONENT plugins FILES_MATCHING PATTERN "*.vstpreset")
endif()

set(CPACK_PACKAGE_NAME "zyl-vexa")
set(CPACK_PACKAGE_VENDOR "Zylar")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo saturation plug-in (VST3, LV2) with oversampling")
set(CPACK_PACKAGE_DESCRIPTION
    "zyl Vexa is a static wave shaper (hard clip, soft clip, sine clip, tanh) with drive and boost, offset,\n"
    "automatic gain compensation, dry/wet mix, output level, 2x to 16x oversampling and a DC blocker, with level\n"
    "meters, a live transfer-curve scope and factory presets. This package holds the VST3 and LV2 plug-ins and\n"
    "the command-line tools vexa-render, vexa-snapshot and vexa-measure.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zylar")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own build folder holds no tests, fuzzers or benchmarks to install.
set(CPACK_COMPONENTS_ALL plugins tools)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
