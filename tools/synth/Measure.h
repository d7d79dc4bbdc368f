#pragma once
// What a sound looks like to the ear, in numbers: length, peak and loudness, how its start and
// end meet (for loops), and where its energy sits in the spectrum.
#include <string>
#include <vector>

namespace synth {

struct Measurement {
    double seconds = 0;
    double peakDb = -200, rmsDb = -200, loudestDb = -200;  // loudest: RMS of the loudest 0.4 s
    double dc = 0;
    double startLevel = 0, endLevel = 0;  // |first| and |last| sample
    double seamJump = 0;                  // |last - first| across the loop point
    double typicalStep = 0;               // 99th percentile of |sample - previous|
    int clipped = 0;                      // samples at or past full scale
    double centroidHz = 0;
    double bands[5] = {};                 // energy share below 150, 600, 2500, 8000 Hz and above
};

Measurement Measure(const std::vector<float>& stereo, int rate);
std::string Describe(const std::string& name, const Measurement& m);

}  // namespace synth
