#pragma once

// The window toolkit for the window benchmarks (run them under xvfb-run).

namespace zentrano::bench {

// Starts the toolkit once for the process; false when there is no display.
bool StartToolkit();

// Handles what is pending: events, then idle-time work.
void Pump();

}  // namespace zentrano::bench
