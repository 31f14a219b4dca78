#pragma once
// What the swap script tells the program it starts (see swap_script.h): start-up writes it
// to the product's log and, after a failed swap, lets no swap happen in this run. Without
// that, a swap that keeps failing would restart the old program, which would fetch the
// same update and fail again, over and over.
namespace update {

// Reads (and removes from the environment, so programs started later do not see it) the
// outcome the swap script handed over, if any.
void TakeSwapReport();

}  // namespace update
