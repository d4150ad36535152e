// The LV2 window part with a host of the test's making: a parent window, a write function that records what
// the window tells the host, and port events. The ports are the truth: every change made in the window reaches
// its port, and every value the host sends reaches the window's controls, with no echo either way.

#include "lv2/Lv2Ui.h"
#include "common/BareDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Written
{
    uint32_t port;
    float value;
};

struct Host
{
    juce::Component parent;
    std::vector<Written> written;
    std::vector<std::pair<int, int>> sizes;
    LV2UI_Resize resize { this, [] (LV2UI_Feature_Handle h, int width, int height)
                          {
                              static_cast<Host*> (h)->sizes.emplace_back (width, height);
                              return 0;
                          } };

    Host()
    {
        // JUCE needs the atoms a window manager makes before it opens a window (the tests run on a bare display).
        EXPECT_TRUE (vexa::prepareDisplayWithoutWindowManager()) << "no display";
        parent.setSize (600, 500);
        parent.addToDesktop (0);
    }
    ~Host() { parent.removeFromDesktop(); }

    static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                       const void* buffer)
    {
        ASSERT_EQ (size, sizeof (float));
        ASSERT_EQ (format, 0u);
        static_cast<Host*> (controller)->written.push_back ({ port, *static_cast<const float*> (buffer) });
    }
};

struct Lv2Window : ::testing::Test
{
    Host host;
    vexa::lv2::Lv2Plugin plugin { 48000.0, nullptr };
    std::unique_ptr<vexa::lv2::Lv2Ui> ui;

    void open()
    {
        plugin.activate();
        ui = std::make_unique<vexa::lv2::Lv2Ui> (plugin, host.parent.getWindowHandle(), &Host::write, &host,
                                                 &host.resize);
    }

    juce::RangedAudioParameter& parameter (const char* id)
    {
        return *plugin.processor().apvts.getParameter (id);
    }

    // What the window's control for this id shows.
    double shown (const char* id)
    {
        auto* editor = plugin.processor().getActiveEditor();
        auto* control = editor != nullptr ? editor->findChildWithID (id) : nullptr;
        if (control == nullptr)
        {
            std::function<juce::Component*(juce::Component&)> find =
                [&] (juce::Component& c) -> juce::Component*
            {
                if (c.getComponentID() == id)
                    return &c;
                for (auto* child : c.getChildren())
                    if (auto* found = find (*child))
                        return found;
                return nullptr;
            };
            control = editor != nullptr ? find (*editor) : nullptr;
        }
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            return slider->getValue();
        return -1000.0;
    }
};

uint32_t portOf (const char* id)
{
    for (const auto& port : vexa::lv2::controlPorts())
        if (port.symbol == id)
            return port.index;
    return 1000;
}
} // namespace

TEST_F (Lv2Window, OpensInTheHostsWindowAndTellsItsSize)
{
    open();
    EXPECT_NE (ui->widget(), nullptr);
    ASSERT_FALSE (host.sizes.empty());
    EXPECT_EQ (host.sizes.front(), std::make_pair (399, 350));
    ui->idle();
    EXPECT_TRUE (host.written.empty()) << "nothing changed, nothing to tell";
}

TEST_F (Lv2Window, AChangeInTheWindowAndItsUndoReachThePorts)
{
    open();
    // As the gain dial's drag does: a gesture through the parameter, recorded by the undo manager.
    auto& gain = parameter ("gain");
    plugin.processor().undoManager.beginNewTransaction();
    gain.beginChangeGesture();
    gain.setValueNotifyingHost (gain.convertTo0to1 (7.0f));
    gain.endChangeGesture();
    plugin.processor().apvts.copyState(); // into the tree (and its undo history), as the tree's timer does
    ui->idle();
    ASSERT_EQ (host.written.size(), 1u);
    EXPECT_EQ (host.written[0].port, portOf ("gain"));
    EXPECT_FLOAT_EQ (host.written[0].value, 7.0f);

    ui->idle();
    EXPECT_EQ (host.written.size(), 1u) << "told once";

    plugin.processor().undoManager.undo();
    ui->idle();
    ASSERT_EQ (host.written.size(), 2u);
    EXPECT_EQ (host.written[1].port, portOf ("gain"));
    EXPECT_FLOAT_EQ (host.written[1].value, 0.0f);
}

TEST_F (Lv2Window, AValueFromTheHostMovesTheWindowsControlWithoutAnEcho)
{
    open();
    const float value = 4.5f;
    ui->portEvent (portOf ("gain"), sizeof (float), 0, &value);
    const float choice = 3.0f;
    ui->portEvent (portOf ("type"), sizeof (float), 0, &choice);
    ui->idle();

    EXPECT_FLOAT_EQ (parameter ("gain").convertFrom0to1 (parameter ("gain").getValue()), 4.5f);
    EXPECT_FLOAT_EQ (parameter ("type").convertFrom0to1 (parameter ("type").getValue()), 3.0f);
    EXPECT_NEAR (shown ("gain"), 4.5, 1e-6);
    EXPECT_TRUE (host.written.empty()) << "the host's own value is not sent back";

    // Out of range and non-float events are taken within the range or not at all.
    const float tooHigh = 99.0f;
    ui->portEvent (portOf ("gain"), sizeof (float), 0, &tooHigh);
    EXPECT_FLOAT_EQ (parameter ("gain").convertFrom0to1 (parameter ("gain").getValue()), 10.0f);
    const double wrongSize = 2.0;
    ui->portEvent (portOf ("gain"), sizeof (double), 0, &wrongSize);
    ui->portEvent (1000, sizeof (float), 0, &value);
    EXPECT_FLOAT_EQ (parameter ("gain").convertFrom0to1 (parameter ("gain").getValue()), 10.0f);
    ui->idle();
    EXPECT_TRUE (host.written.empty());
}

TEST_F (Lv2Window, ClosesAndOpensAgainWhileThePlugInRuns)
{
    for (int round = 0; round < 3; ++round)
    {
        open();
        EXPECT_NE (plugin.processor().getActiveEditor(), nullptr);
        plugin.run (256);
        ui->idle();
        ui.reset();
        EXPECT_EQ (plugin.processor().getActiveEditor(), nullptr);
        EXPECT_FALSE (plugin.processor().editorOpen.load());
        plugin.run (256);
    }
}
