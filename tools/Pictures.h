// The seven pictures of the demo, one painter each (one source file per picture).
//
// Each painter is a pure function of nothing: fixed sizes, fixed seeds, the same picture on
// every call.
#pragma once

#include "tools/RgbCanvas.h"

// Back wall, 512 x 256: red bricks in running bond with light mortar.
RgbCanvas PaintBrickWall();
// Surface of revolution, 512 x 512: a round mandala filling the inscribed circle.
RgbCanvas PaintMandala();
// Side of the cylinder, 512 x 256: rough wood, grain along the axis, with knots.
RgbCanvas PaintRoughWood();
// Left sphere, 1024 x 512: the Earth with clouds, longitude across, north at the top.
RgbCanvas PaintEarthClouds();
// Right sphere, 1024 x 512: a banded gas giant with a great oval spot.
RgbCanvas PaintJupiter();
// Floor, 512 x 512: white marble with grey veins, tiling without a seam.
RgbCanvas PaintMarble();
// Cylinder end caps, 631 x 631: a green five-pointed star, one point up, on a light ground.
RgbCanvas PaintGreenStar();
