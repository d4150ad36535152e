# What the changed copies of JUCE's sources (cmake/Vst3ClientPatch.cmake, cmake/JuceGuiPatch.cmake) are made with.

# Replaces `old` with `new` in the variable `content_var`; stops the configuration if `old` is not there: a JUCE
# whose code differs is not built with a change nobody tested on it. `what` names the code and its patch file.
function(vexa_replace_known content_var old new what)
    string(FIND "${${content_var}}" "${old}" _found)
    if(_found EQUAL -1)
        message(FATAL_ERROR "${what} is not the code its patch knows")
    endif()
    string(REPLACE "${old}" "${new}" _replaced "${${content_var}}")
    set(${content_var} "${_replaced}" PARENT_SCOPE)
endfunction()

# Written only when different, so that configuring again rebuilds nothing.
function(vexa_write_if_changed path content)
    if(EXISTS "${path}")
        file(READ "${path}" _old)
        if(_old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()
