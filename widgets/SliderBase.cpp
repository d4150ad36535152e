#include "widgets/SliderBase.h"

namespace my
{

SliderBase::SliderBase()
{
    setRange (0.0, 1.0, 0.0);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    setMouseDragSensitivity (dragPixels);
}

void SliderBase::startedDragging()
{
    // Decided once per drag: pressing or releasing Shift mid-drag must not make the value jump.
    setMouseDragSensitivity (juce::ModifierKeys::currentModifiers.isShiftDown() ? fineDragPixels
                                                                                : dragPixels);
}

} // namespace my
