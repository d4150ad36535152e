# vexa_keep_symbols_inside(<module>): link options every plug-in module (VST3, LV2) of ours gets.
#
# A host process may load this plug-in as VST3 and LV2 at once, beside other JUCE plug-ins. Symbols from the
# static libraries (JUCE and our own code) stay inside each module: exported, the dynamic linker would bind one
# module's JUCE statics and inline variables to another's copy (seen: a crash in JUCE's FFT registry when the LV2
# module loaded after the VST3 one). Only the formats' entry points remain exported.
function(vexa_keep_symbols_inside module)
    if(WIN32)
        return()
    endif()
    target_link_options(${module} PRIVATE -Wl,--exclude-libs,ALL)
    if(VEXA_SANITIZE)
        # A sanitized plug-in module takes the sanitizer runtime from the host executable that loads it; JUCE's
        # --no-undefined would refuse to link it.
        target_link_options(${module} PRIVATE -Wl,-z,undefs)
    endif()
endfunction()
