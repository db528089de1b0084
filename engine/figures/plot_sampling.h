#pragma once
// The sampling pass of a plot figure: steps each active slot's free variable over its ranges a little
// more than one pixel at a time (a whole number of such steps where the ranges are too long for the
// 800 samples of a slot), stores the points in PlotSamples, widens the plot's value range by the
// computed values and sets the figure's height.
#include "engine/state/engine_state.h"

namespace orbalin {

// Samples every slot with SlotStatus 'y' whose CurveForm is "y=fx" or "x=fy"; the other slots get
// empty spans. A sample whose value is not finite is stored but widens nothing (the curve painter
// leaves it out).
void SamplePlots(Engine& engine);

}  // namespace orbalin
