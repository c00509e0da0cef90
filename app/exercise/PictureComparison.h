// The comparison of two pictures of the same size, computed without OpenGL.
#pragma once

#include <vector>

#include "app/exercise/Exercise.h"

struct PictureComparison {
    double shareDiffering =
        0.0;  // pixels with a channel apart by more than the tolerance's largest difference
    int largestDifference = 0;   // the largest difference of any channel (alpha included)
    int worstX = 0, worstY = 0;  // the first pixel, in row order, with the largest difference
    bool passed = false;         // shareDiffering within the tolerance's share
    // The difference as a picture, RGBA in the same rows: a pixel beyond the tolerance red
    // (255, 0, 0), one within it grey, four times its largest channel difference (so that a
    // difference too small to see in the pictures shows); alpha 255.
    std::vector<unsigned char> difference;
};

// `student` and `reference`: RGBA, width*height*4 bytes each (asserted).
PictureComparison ComparePictures(const std::vector<unsigned char>& student,
                                  const std::vector<unsigned char>& reference, int width,
                                  int height, const ExerciseTolerance& tolerance);
