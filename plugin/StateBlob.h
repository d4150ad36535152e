#pragma once

#include <cstddef>

/** Whether a state blob can be handed to juce::ValueTree::readFromStream safely.

    JUCE's reader trusts the counts in the stream: a corrupt or hostile blob can make it reserve gigabytes,
    loop billions of times at the end of the data, or recurse until the stack runs out. This walks the same
    binary format without building anything and refuses counts that the remaining bytes cannot hold and
    nesting deeper than any state of ours (which is two levels deep) could need. */
bool isReadableValueTree (const void* data, size_t sizeInBytes, int maxDepth = 16) noexcept;
