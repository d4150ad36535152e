# The 64-bit Windows cross build (scripts/build-windows, with cmake/windows/Toolchain.cmake).

# JUCE's graphics code links the image libraries scripts/windows/build-image-libraries made.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

set(VEXA_FORMATS VST3)
# The version resources (packaging/windows/version.rc.in) are compiled by the toolchain's windres.
enable_language(RC)

# nlohmann's package names the build machine's /usr/include, which must not reach a Windows compile (its C
# library headers would stand in for MinGW's). Its headers are copied into a folder of their own.
file(COPY /usr/include/nlohmann DESTINATION "${CMAKE_BINARY_DIR}/nlohmann-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${CMAKE_BINARY_DIR}/nlohmann-include")

# Programs built here that the build runs (vexa-presets writes the factory presets from the built plug-in) run
# under Wine, in a prefix of the build's own.
set(VEXA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;WINEPREFIX=${VEXA_WINE_PREFIX};${CMAKE_SOURCE_DIR}/scripts/windows/wine")

# The tests that run on Windows itself (under Wine): the window's pixels against the Linux reference images and
# the settings file at its Windows place. GoogleTest is built from the sources Debian installs with it.
function(vexa_add_windows_tests)
    if(NOT VEXA_BUILD_TESTS)
        return()
    endif()
    set(INSTALL_GTEST OFF)
    set(BUILD_GMOCK OFF)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

    add_executable(vexa-windows-tests
        tests/TestMain.cpp
        tests/windows/WindowOnWindowsTest.cpp
        tests/windows/ScreenOnWindowsTest.cpp
        tests/windows/SettingsOnWindowsTest.cpp
        tests/windows/CrashOnWindowsTest.cpp
        tests/windows/VersionOnWindowsTest.cpp
        tests/editor/AccessibilityTest.cpp)
    target_include_directories(vexa-windows-tests PRIVATE tests)
    target_link_libraries(vexa-windows-tests PRIVATE vexa_core GTest::gtest version)
    target_compile_definitions(vexa-windows-tests PRIVATE VEXA_TESTS_HOLD_EMBEDDED_FONTS=1)
    vexa_warnings(vexa-windows-tests)

    # The VST3 host of our own on the SDK's interfaces alone (no JUCE), with a Win32 window.
    set(vst3_sdk ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)
    add_executable(vexa-plain-vst3-host tests/host/PlainVst3Host.cpp
        ${vst3_sdk}/pluginterfaces/base/funknown.cpp)
    target_include_directories(vexa-plain-vst3-host PRIVATE ${vst3_sdk})
    target_link_libraries(vexa-plain-vst3-host PRIVATE user32 gdi32 ole32)
endfunction()

# A version resource for a Windows file of ours (Explorer's "Details": product, company, version, description),
# from the project's version.
function(vexa_add_version_resource target description)
    string(REPLACE "." "," VEXA_VERSION_COMMAS "${PROJECT_VERSION}")
    set(VEXA_FILE_DESCRIPTION "${description}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(VEXA_FILE_TYPE VFT_APP)
        set(VEXA_FILE_NAME "${target}.exe")
    else()
        set(VEXA_FILE_TYPE VFT_DLL)
        set(VEXA_FILE_NAME "zyl Vexa.vst3")
    endif()
    set(rc "${CMAKE_BINARY_DIR}/version-resources/${target}.rc")
    configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/version.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
endfunction()

# build-windows/zyl-vexa-<version>-win64.zip (target vexa_windows_zip): what a Windows user installs.
function(vexa_add_windows_package)
    set(licences "${CMAKE_BINARY_DIR}/licenses")
    set(files)
    foreach(pair
            "${CMAKE_SOURCE_DIR}/LICENSE|LICENSE.txt"
            "${CMAKE_SOURCE_DIR}/packaging/deb/copyright|COPYRIGHT.txt"
            "${CMAKE_SOURCE_DIR}/resources/Arial.ttf.LICENSE|Liberation-Sans-LICENSE.txt"
            "/usr/share/doc/libz-mingw-w64-dev/copyright|zlib-copyright.txt"
            "/usr/share/doc/mingw-w64-x86-64-dev/copyright|mingw-w64-runtime-copyright.txt"
            "/usr/share/doc/gcc-mingw-w64-base/copyright|gcc-runtime-copyright.txt")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 source)
        list(GET pair 1 name)
        configure_file("${source}" "${licences}/${name}" COPYONLY)
        list(APPEND files "${licences}/${name}")
    endforeach()
    file(GLOB image_library_licences "${VEXA_WINDOWS_DEPS}/licenses/*")
    list(APPEND files ${image_library_licences})

    set(zip "${CMAKE_BINARY_DIR}/zyl-vexa-${PROJECT_VERSION}-win64.zip")
    set(install_text "${CMAKE_SOURCE_DIR}/packaging/windows/INSTALL.txt.in")
    add_custom_command(OUTPUT "${zip}"
        COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${VEXA_VST3_BUNDLE}" "-DPRESETS=${VEXA_VST3_PRESETS}"
            "-DLICENSES=${files}" "-DINSTALL_TEXT=${install_text}" "-DVERSION=${PROJECT_VERSION}"
            "-DSTAGING=${CMAKE_BINARY_DIR}/zip-staging" "-DOUTPUT=${zip}"
            -P "${CMAKE_SOURCE_DIR}/cmake/windows/PackZip.cmake"
        DEPENDS Vexa_VST3 vexa_factory_presets "$<TARGET_FILE:Vexa_VST3>" "${CMAKE_BINARY_DIR}/presets/written"
            ${files} "${install_text}" "${CMAKE_SOURCE_DIR}/cmake/windows/PackZip.cmake"
        COMMENT "Packing ${zip}"
        VERBATIM)
    add_custom_target(vexa_windows_zip ALL DEPENDS "${zip}")

    # build-windows/zyl-vexa-<version>-win64-setup.exe (target vexa_windows_installer), made from what the zip
    # holds; and for the tests, a stand-in for an earlier version that installed two files this one has not.
    find_program(MAKENSIS makensis REQUIRED)
    set(root "${CMAKE_BINARY_DIR}/zip-staging/zyl-vexa-${PROJECT_VERSION}-win64")
    set(maker "${CMAKE_SOURCE_DIR}/packaging/windows/MakeInstaller.cmake")
    set(script "${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi")
    set(setup "${CMAKE_BINARY_DIR}/zyl-vexa-${PROJECT_VERSION}-win64-setup.exe")
    set(earlier "${CMAKE_BINARY_DIR}/installer-test/zyl-vexa-earlier-win64-setup.exe")
    add_custom_command(OUTPUT "${setup}" "${earlier}"
        COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" "-DVERSION=${PROJECT_VERSION}" "-DOUTPUT=${setup}"
            "-DWORK=${CMAKE_BINARY_DIR}/installer-work" "-DMAKENSIS=${MAKENSIS}" -P "${maker}"
        COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" -DVERSION=0.1.0.0 "-DOUTPUT=${earlier}"
            "-DWORK=${CMAKE_BINARY_DIR}/installer-test/work" "-DMAKENSIS=${MAKENSIS}" -DRETIRED=ON -P "${maker}"
        DEPENDS "${zip}" "${maker}" "${script}"
        COMMENT "Making ${setup}"
        VERBATIM)
    add_custom_target(vexa_windows_installer ALL DEPENDS "${setup}" "${earlier}")
endfunction()
