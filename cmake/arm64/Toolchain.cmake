# Cross-building for 64-bit ARM Linux (Raspberry Pi OS 64-bit, Debian arm64, Zynthian) with Debian's own
# cross compilers and the arm64 libraries installed beside the build machine's through multiarch.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)

# Headers and libraries from the arm64 multiarch folders (the architecture-independent headers in /usr/include
# are shared); programs (JUCE's native juceaide) and CMake packages (Debian's JUCE) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet} /)
set(CMAKE_LIBRARY_ARCHITECTURE ${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Debian's JUCE package lives under the build machine's multiarch folder.
file(GLOB _juce_packages /usr/lib/x86_64-linux-gnu/cmake/JUCE-*/JUCEConfig.cmake)
if(_juce_packages)
    list(GET _juce_packages 0 _juce_package)
    get_filename_component(JUCE_DIR "${_juce_package}" DIRECTORY)
endif()

# pkg-config answers for the arm64 libraries (the build machine's .pc files would name x86-64 ones).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${_triplet}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Programs built here that the build or the tests run (the LV2 Turtle writer, the preset writer, the unit tests)
# run under qemu's user-mode emulator, with the arm64 libraries of this machine's multiarch folders.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/qemu-aarch64-static;-L;/")
