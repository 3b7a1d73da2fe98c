#pragma once
// What every engine's context menu keeps to, whatever was clicked: groups apart, one
// separator between two groups and none at either end, no item twice.

#include "browsing/page/contextmenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

// The target for one of the 32 combinations of what may lie under the pointer.
inline browsing::page::MenuTarget menuTargetOf(int bits)
{
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

template <typename Item>
bool menuHas(const std::vector<Item>& items, Item item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

template <typename Item>
void expectWellFormedMenu(const std::vector<Item>& items, Item separator)
{
    ASSERT_FALSE(items.empty());
    EXPECT_NE(items.front(), separator);
    EXPECT_NE(items.back(), separator);
    std::set<Item> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == separator) {
            EXPECT_NE(items[i - 1], separator) << "two separators at " << i;
            continue;
        }
        EXPECT_TRUE(seen.insert(items[i]).second) << "item " << static_cast<int>(items[i]) << " twice";
    }
}
