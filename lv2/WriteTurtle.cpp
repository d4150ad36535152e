// vexa-lv2-turtle: part of the build. Writes the LV2 bundle's Turtle files from the parameter definitions, after
// the module is linked into the bundle: the stereo plug-in and the mono one, both in the same module.
//
//   vexa-lv2-turtle BUNDLE BINARY URI MONO-URI

#include "lv2/TurtleWriter.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 5)
    {
        std::cerr << "usage: vexa-lv2-turtle BUNDLE BINARY URI MONO-URI" << std::endl;
        return 2;
    }

    vexa::lv2::TurtleWriter stereo;
    stereo.binary = argv[2];
    stereo.uri = argv[3];
    stereo.name = "zyl Vexa";
    stereo.maker = "Zylar";
    stereo.minorVersion = VEXA_LV2_MINOR_VERSION;
    stereo.microVersion = VEXA_LV2_MICRO_VERSION;

    auto mono = stereo;
    mono.uri = argv[4];
    mono.name = "zyl Vexa Mono";
    mono.channels = 1;

    juce::String error;
    if (! vexa::lv2::TurtleWriter::write (juce::File (juce::String::fromUTF8 (argv[1])), { stereo, mono },
                                          error))
    {
        std::cerr << "vexa-lv2-turtle: error: " << error << std::endl;
        return 1;
    }
    return 0;
}
