# Our own code builds without warnings (JUCE's modules are compiled separately, with their own flags). Every
# target of ours calls vexa_warnings(); CI configures with VEXA_WARNINGS_AS_ERRORS=ON so a new warning fails it.
function(vexa_warnings)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-missing-field-initializers)
        if(VEXA_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endforeach()
endfunction()
