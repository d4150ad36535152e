/*
 * Writes the Turtle text of an LV2 bundle: one description file per plug-in and one manifest.ttl
 * that lists every plug-in and its X11 UI. Each TurtleWriter stands for one plug-in, with its URI,
 * name, maker, versions, binary and channel count. The port indexes come from controlPorts() and
 * the port:: constants, so the description matches the ports that Lv2Plugin::connect accepts.
 * write() joins the manifest entries of several writers under a single block of prefixes and
 * writes each file into the bundle. The manifest is written last.
 */
#include "lv2/TurtleWriter.h"

#include "lv2/ControlPorts.h"
#include "lv2/TurtleText.h"

#include <tuple>

namespace vexa::lv2
{

namespace
{
// Shared by the manifest and the plug-in file. rdf: is not among these prefixes, so plugin()
// splices it in for the scale points.
const char* const prefixes = "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                             "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

// An empty string means no unit: controlPort then leaves out units:unit entirely rather than
// writing an empty object.
juce::String unitOf (my::ParamUnit unit)
{
    switch (unit)
    {
        case my::ParamUnit::decibels: return "units:db";
        case my::ParamUnit::percent: return "units:pc";
        case my::ParamUnit::hertz: return "units:hz";
        case my::ParamUnit::milliseconds: return "units:ms";
        case my::ParamUnit::none: break;
    }
    return {};
}

// Returns the port's properties without the closing " ]". plugin() joins the ports with "] , [",
// so each port here must end on its last property with no ';' or '.'.
juce::String controlPort (const ControlPort& port)
{
    juce::String text;
    text << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
         << "\t\tlv2:index " << (int) port.index << " ;\n"
         << "\t\tlv2:symbol " << turtleString (port.symbol) << " ;\n"
         << "\t\tlv2:name " << turtleString (port.name) << " ;\n"
         << "\t\tlv2:default " << turtleDecimal (port.defaultValue) << " ;\n"
         << "\t\tlv2:minimum " << turtleDecimal (port.minimum) << " ;\n"
         << "\t\tlv2:maximum " << turtleDecimal (port.maximum);

    // The on/off switch is the plug-in's own bypass (1 processes), which hosts that know the designation put
    // behind their bypass button. It is an enumeration of "Off" and "On" rather than lv2:toggled: GStreamer's lv2
    // element makes a toggled port a boolean property that defaults to false whatever lv2:default says, and
    // writes it, so the plug-in would start switched off there.
    if (port.kind == ControlPort::Kind::toggle && port.symbol == th::ids::active)
        text << " ;\n\t\tlv2:designation lv2:enabled";
    // Any kind other than a plain number (a toggle or a choice) becomes an integer enumeration.
    // Its scale points are its labels in order, valued 0 to n-1. For example, labels {"Off", "On"}
    // give the points rdf:value 0.0 and rdf:value 1.0.
    if (port.kind != ControlPort::Kind::number)
    {
        text << " ;\n\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint ";
        // Each value goes through turtleDecimal, so the point reads "1.0" rather than "1", the
        // same text that the port's own minimum and maximum use.
        for (int i = 0; i < port.labels.size(); ++i)
            text << (i > 0 ? " , " : "") << "[\n\t\t\trdfs:label " << turtleString (port.labels[i])
                 << " ;\n\t\t\trdf:value " << turtleDecimal ((float) i) << "\n\t\t]";
    }
    // Only the units that unitOf knows are written. A port with ParamUnit::none gets no units:unit
    // line.
    if (const auto unit = unitOf (port.unit); unit.isNotEmpty())
        text << " ;\n\t\tunits:unit " << unit;
    return text;
}

// An audio port as a channel of the input or output group, so that hosts see a stereo (or mono) bus each way.
juce::String audioPort (const juce::String& uri, uint32_t index, bool input, uint32_t channels,
                        uint32_t channel)
{
    // For stereo the symbols are "in_left", "in_right", "out_left" and "out_right", with the
    // designation pg:left or pg:right. For mono they are just "in" or "out", with the designation
    // pg:center.
    const juce::String direction = input ? "in" : "out", label = input ? "Input" : "Output";
    const bool mono = channels == 1;
    const juce::String side = mono ? "center" : channel == 0 ? "left" : "right";
    juce::String text;
    text << "\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
         << "\t\tlv2:index " << (int) index << " ;\n"
         << "\t\tlv2:symbol " << turtleString (mono ? direction : direction + "_" + side) << " ;\n"
         << "\t\tlv2:name " << turtleString (mono ? label : label + (channel == 0 ? " Left" : " Right"))
         << " ;\n"
         << "\t\tpg:group <" << uri << ":" << direction << "> ;\n"
         << "\t\tlv2:designation pg:" << side;
    return text;
}
} // namespace

// The stereo and mono descriptions need distinct file names because write() puts both in one
// bundle. The manifest's rdfs:seeAlso points to this same name.
juce::String TurtleWriter::pluginFile() const
{
    return channels == 1 ? "zyl-vexa-mono.ttl" : "zyl-vexa.ttl";
}

juce::String TurtleWriter::manifest() const
{
    return juce::String (prefixes) + manifestEntries();
}

// Carries no prefixes, so that write() can put the entries of several plug-ins after a single
// prefix block.
juce::String TurtleWriter::manifestEntries() const
{
    juce::String text;
    // The version in the manifest too: lilv compares the copies of a URI as it discovers them, from manifests.
    text << "<" << uri << ">\n"
         << "\ta lv2:Plugin ;\n"
         << "\tlv2:minorVersion " << minorVersion << " ;\n"
         << "\tlv2:microVersion " << microVersion << " ;\n"
         << "\tlv2:binary <" << juce::URL::addEscapeChars (binary, false) << "> ;\n"
         << "\trdfs:seeAlso <" << pluginFile() << "> .\n\n"
         << "<" << uri << ":ui>\n"
         << "\ta ui:X11UI ;\n"
         << "\tui:binary <" << juce::URL::addEscapeChars (binary, false) << "> ;\n"
         << "\trdfs:seeAlso <" << pluginFile() << "> .\n";
    // The UI URI is the plug-in's URI plus ":ui", the same form that plugin() uses for ui:ui.
    return text;
}

juce::String TurtleWriter::plugin() const
{
    juce::String text (prefixes);
    // The text is inserted before the urid line so that the prefixes stay together. It adds rdf:,
    // which the rdf:value of scale points needs.
    text = text.replace ("@prefix urid:",
                         "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n@prefix urid:");

    text << "<" << uri << ">\n"
         << "\ta lv2:Plugin , lv2:DistortionPlugin ;\n"
         << "\tdoap:name " << turtleString (name) << " ;\n"
         << "\tdoap:maintainer [ foaf:name " << turtleString (maker) << " ] ;\n"
         << "\tdoap:license <http://usefulinc.com/doap/licenses/gpl> ;\n"
         << "\tlv2:minorVersion " << minorVersion << " ;\n"
         << "\tlv2:microVersion " << microVersion << " ;\n"
         << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufsz:boundedBlockLength ;\n"
         << "\topts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
         << "\tui:ui <" << uri << ":ui> ;\n"
         << "\tpg:mainInput <" << uri << ":in> ;\n"
         << "\tpg:mainOutput <" << uri << ":out> ;\n"
         << "\tlv2:port [\n";

    juce::StringArray ports;
    for (const auto& port : controlPorts())
        ports.add (controlPort (port));
    // This output port's index is port::latency, where Lv2Plugin::connect stores latencyOut.
    ports.add (juce::String ("\t\ta lv2:OutputPort , lv2:ControlPort ;\n") + "\t\tlv2:index "
               + juce::String ((int) port::latency) + " ;\n" + "\t\tlv2:symbol \"latency\" ;\n"
               + "\t\tlv2:name \"Latency\" ;\n" + "\t\tlv2:minimum 0 ;\n" + "\t\tlv2:maximum 64 ;\n"
               + "\t\tlv2:designation lv2:latency ;\n"
               + "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , pprop:notOnGUI ;\n"
               + "\t\tunits:unit units:frame");
    // Inputs take indexes firstInput + channel and outputs take firstOutput(channels) + channel.
    // This is the same layout that Lv2Plugin::connect decodes.
    for (uint32_t channel = 0; channel < channels; ++channel)
        ports.add (audioPort (uri, port::firstInput + channel, true, channels, channel));
    for (uint32_t channel = 0; channel < channels; ++channel)
        ports.add (audioPort (uri, port::firstOutput (channels) + channel, false, channels, channel));
    // The separator closes one blank node and opens the next, so the ports become one lv2:port
    // list of blank nodes, ended with "] .".
    text << ports.joinIntoString ("\n\t] , [\n") << "\n\t] .\n\n";

    // The groups referenced by pg:mainInput, pg:mainOutput and each audio port's pg:group, typed
    // mono or stereo by the channel count.
    for (const auto& [direction, kind, label] :
         { std::tuple { "in", "InputGroup", "Input" }, std::tuple { "out", "OutputGroup", "Output" } })
        text << "<" << uri << ":" << direction << ">\n"
             << "\ta pg:" << kind << " , pg:" << (channels == 1 ? "MonoGroup" : "StereoGroup") << " ;\n"
             << "\tlv2:symbol " << turtleString (direction) << " ;\n"
             << "\tlv2:name " << turtleString (label) << " .\n\n";

    text << "<" << uri << ":ui>\n"
         << "\ta ui:X11UI ;\n"
         << "\tlv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> "
            ";\n"
         << "\tlv2:optionalFeature ui:resize ;\n"
         << "\tlv2:extensionData ui:idleInterface , ui:resize ;\n";
    // Asks the host to send each control port's value to the UI as a float, which is the only
    // format that Lv2Ui::portEvent accepts (format 0).
    for (const auto& port : controlPorts())
        text << "\tui:portNotification [ ui:plugin <" << uri << "> ; lv2:symbol "
             << turtleString (port.symbol) << " ; ui:protocol ui:floatProtocol ] ;\n";
    // Every property above ends in " ;\n". Trimming the trailing ';' and newline characters leaves
    // the last one open, and " ." then closes the UI's statement.
    text = text.trimCharactersAtEnd (";\n") + " .\n";
    return text;
}

// Returns false at the first file that cannot be written and names it in `error`. Files written
// before it stay in the bundle.
bool TurtleWriter::write (const juce::File& bundle, const std::vector<TurtleWriter>& plugins,
                          juce::String& error)
{
    juce::String manifest (prefixes);
    std::vector<std::pair<juce::String, juce::String>> files;
    for (size_t i = 0; i < plugins.size(); ++i)
    {
        manifest << (i > 0 ? "\n" : "") << plugins[i].manifestEntries();
        files.emplace_back (plugins[i].pluginFile(), plugins[i].plugin());
    }
    files.emplace_back ("manifest.ttl", manifest);

    for (const auto& [file, content] : files)
        if (! bundle.getChildFile (file).replaceWithText (content, false, false, "\n"))
        {
            error = "cannot write " + bundle.getChildFile (file).getFullPathName();
            return false;
        }
    return true;
}

} // namespace vexa::lv2
