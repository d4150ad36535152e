# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX-thread compilers, which give std::thread
# and std::mutex; the win32-thread ones do not).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)

# Libraries and headers come from the MinGW sysroot and from the folder our own Windows libraries are built into;
# programs (JUCE's native juceaide) and CMake packages (Debian's JUCE) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet} ${VEXA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Debian's JUCE package lives under the build machine's multiarch folder, which a Windows target does not search.
file(GLOB _juce_packages /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
if(_juce_packages)
    list(GET _juce_packages 0 _juce_package)
    get_filename_component(JUCE_DIR "${_juce_package}" DIRECTORY)
endif()

# zlib linked in as well (MinGW's zlib comes as a DLL too).
set(ZLIB_USE_STATIC_LIBS ON)

# The GCC and C++ runtimes linked in: the plug-in and the tools import nothing but Windows' own DLLs, so a user
# needs no MinGW DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
