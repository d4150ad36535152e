# The 64-bit Windows cross build (the windows preset, with cmake/windows/Toolchain.cmake): the libraries and
# programs it uses in place of the build machine's.

# JUCE's graphics code links the image libraries scripts/windows/build-image-libraries made.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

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

