# cmake -DMODULES=<JUCE's modules folder> -DINTO=<scratch folder> -P CheckJucePatches.cmake
#     applies cmake/juce-patches/series to copies of the installed JUCE's files, naming each patch that applies
#     and stopping at the first that does not (a Debian update of JUCE that breaks one is reported by name).
# cmake -DSWAP_NOTHING=1 -P CheckJucePatches.cmake
#     points a source list that does not hold the unity file at its changed copy: must stop, not go on with
#     JUCE's unchanged code.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/JucePatching.cmake)

if(SWAP_NOTHING)
    set(sources "/usr/share/juce/modules/juce_gui_basics/juce_gui_basics.mm")
    vexa_swap_source(sources ".*/juce_gui_basics/juce_gui_basics.cpp$" "/changed/juce_gui_basics.cpp" "a test")
    message(STATUS "swapped: ${sources}")
    return()
endif()

vexa_apply_juce_patches("${MODULES}" "${INTO}")
file(REMOVE_RECURSE "${INTO}")
