# VEXA_SANITIZE instruments every target, JUCE included; VEXA_FUZZ adds libFuzzer's coverage (clang).
if(VEXA_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(VEXA_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(VEXA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# The sanitizer builds keep JUCE's and our assertions (jassert): the release configuration compiles them out, and
# with them checks such as JUCE's own that a VST3 view's run-loop registrations are gone when it is destroyed.
# A failed assertion is logged ("JUCE Assertion failure in <file>:<line>"), and the tests fail on it
# (tests/support/TestMain.cpp; CTest reads the test's output for it, where a plug-in module loaded into the test's
# process writes its own).
if(VEXA_SANITIZE)
    add_compile_definitions(JUCE_LOG_ASSERTIONS=1)
endif()
