# What the build takes from the system: JUCE, nlohmann's JSON, and on Linux the libraries found through
# pkg-config; the Windows cross build brings its own (cmake/windows/CrossBuild.cmake).
find_package(JUCE CONFIG REQUIRED)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows/CrossBuild.cmake)
else()
    find_package(PkgConfig REQUIRED)
    # The measuring tool's spectra (vexa-measure and its tests).
    pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
    find_package(nlohmann_json 3 REQUIRED)
endif()
