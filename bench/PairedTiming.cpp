// Paired timing of two draws.
#include "bench/PairedTiming.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Takes its own copy, so sorting leaves the caller's samples in order. Needs at least one value;
// with four, it averages sorted indices 1 and 2.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

double TimeDrawNs(const std::function<void()>& draw) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    draw();
    // Must come before the second clock reading, or work still queued would escape this draw's
    // time and fall into the next one's.
    glFinish();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

PairedMedians MeasurePairs(const std::function<void()>& first, const std::function<void()>& second,
                           int pairs, int warmUpPairs) {
    for (int i = 0; i < warmUpPairs; ++i) {
        TimeDrawNs(first);
        TimeDrawNs(second);
    }
    std::vector<double> a, b, ratio;
    for (int i = 0; i < pairs; ++i) {
        double ta = 0.0;
        double tb = 0.0;
        if (i % 2 == 0) {
            ta = TimeDrawNs(first);
            tb = TimeDrawNs(second);
        } else {
            tb = TimeDrawNs(second);
            ta = TimeDrawNs(first);
        }
        a.push_back(ta);
        b.push_back(tb);
        // Divided within the pair, whichever draw ran first. Pairs (1,3), (2,1), (3,2) give a
        // median ratio of 0.67, though both medians are 2.
        ratio.push_back(tb / ta);
    }
    return {Median(a), Median(b), Median(ratio)};
}
