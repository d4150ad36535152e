#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Parameter trees, attachments and hosted plug-ins need JUCE's message manager on the test's thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
