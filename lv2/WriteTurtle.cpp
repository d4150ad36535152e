// vexa-lv2-turtle: part of the build. Writes the LV2 bundle's Turtle files from the parameter definitions, after
// the module is linked into the bundle.
//
//   vexa-lv2-turtle BUNDLE BINARY URI

#include "lv2/TurtleWriter.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: vexa-lv2-turtle BUNDLE BINARY URI" << std::endl;
        return 2;
    }

    vexa::lv2::TurtleWriter writer;
    writer.binary = argv[2];
    writer.uri = argv[3];
    writer.name = "zyl Vexa";
    writer.maker = "Zylar";

    juce::String error;
    if (! writer.write (juce::File (juce::String::fromUTF8 (argv[1])), error))
    {
        std::cerr << "vexa-lv2-turtle: error: " << error << std::endl;
        return 1;
    }
    return 0;
}
