# The 64-bit Windows cross build (scripts/build-windows, with cmake/windows/Toolchain.cmake).

# JUCE's graphics code links the image libraries scripts/windows/build-image-libraries made.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

set(VEXA_FORMATS VST3)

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
        tests/windows/SettingsOnWindowsTest.cpp
        tests/windows/CrashOnWindowsTest.cpp)
    target_include_directories(vexa-windows-tests PRIVATE tests)
    target_link_libraries(vexa-windows-tests PRIVATE vexa_core GTest::gtest)
    target_compile_definitions(vexa-windows-tests PRIVATE VEXA_TESTS_HOLD_EMBEDDED_FONTS=1)
    vexa_warnings(vexa-windows-tests)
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
endfunction()
