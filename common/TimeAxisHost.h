// The three time-axis globals never point at nothing: until the engine's axes are installed,
// and again once they are released, they point at a stopped axis that keeps no timers.
#pragma once

class ITimeAxis;

// The stopped axis: its time stands at 0, it adds no timer (AddTimer answers false) and fires none.
ITimeAxis* GetNullTimeAxis();

// Points the three axis globals back at the stopped axis.
void ResetTimeAxes();
