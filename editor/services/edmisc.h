// Small services of the editor: the free memory on which the undo depths are bounded, and
// the stepper of the stage canvas's line tool.
#pragma once

#include <cstdint>

// The available physical memory in bytes, in 64 bits: the undo depth checks multiply
// snapshot sizes that a 32-bit figure would wrap on, and machines have more than 4 GB.
uint64_t GetFreePhysMemory();

// Moves the point (x, y), in cell units, toward the target cell in sub-steps of
// 0.1 x speed along the major axis (at most ten of them, a Bresenham step on the minor
// axis); true when the point has reached the target cell. With speed 1 one call advances
// about one cell.
bool StepLine(double* x, double* y, int targetX, int targetY, double speed);
