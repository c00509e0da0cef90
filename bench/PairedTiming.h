// Paired timing: two draws measured one right after the other, in alternating order, in one
// context, so that whatever else the machine does at that moment weighs on both. Each draw is
// followed by glFinish, so that the software renderer has really drawn it.
#pragma once

#include <functional>

// The medians of the pairs, in nanoseconds, and the median of their ratios (second / first).
struct PairedMedians {
    double first = 0.0;
    double second = 0.0;
    double ratio = 0.0;
};

// One draw and its glFinish, in nanoseconds.
double TimeDrawNs(const std::function<void()>& draw);

// `warmUpPairs` untimed pairs (caches fill, first uses build what they need), then `pairs`
// timed ones; `pairs` must be at least 1.
PairedMedians MeasurePairs(const std::function<void()>& first, const std::function<void()>& second,
                           int pairs, int warmUpPairs);
