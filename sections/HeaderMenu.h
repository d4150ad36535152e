#pragma once

#include "widgets/MenuComboBox.h"

#include <functional>

namespace th
{

/** The header's menu: the maker's web site and contact page. Keeps no selection: after every pick it returns
    to showing nothing. */
class MenuComboBox : public zyl::MenuComboBox
{
public:
    enum Item
    {
        website = 1,
        contact = 2
    };

    MenuComboBox();

    /** Opens a page; the system's browser by default (tests put a recorder here). */
    std::function<void (const juce::URL&)> openPage;
};

} // namespace th
