#pragma once
// Renders a score to interleaved stereo at 48 kHz, levelled to the score's peak. A loop comes
// out exactly `length` long with everything that rings past its end wrapped round to its
// start, so it repeats without a seam; a one-shot sound is cut after its last audible sample
// and faded over its final 5 ms, so it ends in silence.
#include <vector>

#include "Score.h"

namespace synth {

std::vector<float> Render(const Score& score);

// Frequency of a note number (69 = A4 = 440 Hz).
double NoteFrequency(int midi);

}  // namespace synth
