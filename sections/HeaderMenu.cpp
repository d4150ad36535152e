/*
 * Fills the header menu with two items and maps each pick to openPage with the page for that item.
 */
#include "sections/HeaderMenu.h"

#include "sections/MakerLinks.h"

#include <iostream>

namespace th
{

MenuComboBox::MenuComboBox()
    : openPage ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    addItem ("Open Zylar Website", website);
    addItem ("Contact", contact);

    onChange = [this]
    {
        const int id = getSelectedId();
        std::cout << "onChange: " << id << std::endl;

        if (id == website)
            openPage (juce::URL (makerLinks::website));
        else if (id == contact)
            openPage (juce::URL (makerLinks::contact));

        // Returning to id 0 fires onChange once more, asynchronously. That call matches neither
        // item, so it opens nothing.
        setSelectedId (0, juce::sendNotificationAsync);
    };
}

} // namespace th
