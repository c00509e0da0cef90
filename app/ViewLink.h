// The demo's view as the fragment of a link: what the page's "Copy link" writes
// (web/page-link.js reads it back) and what each picture of the lesson page links to, so that
// a link to a view is made in one place only.
#pragma once

#include <string>

#include "app/scene/Camera.h"

// The name of the pair that carries the probe, while it is on: probe=X,Y, the point of the
// picture it reads (Camera.h's PicturePoint), each in at most four decimals.
extern const char* const probeLinkName;  // "probe"

// name=value for every entry of the parameter table that differs from its start value (a
// switch as on or off, a choice as its option's name, a number in as few digits as give it
// back as the entry takes it, three numbers apart by commas), apart by '&'. Names and values
// use only letters, digits and . , + -, which an address keeps as they are. Then the probe's
// pair, while the probe is on.
std::string ViewLinkFragment();

// Why `text` cannot be the probe pair's value ("is not two numbers apart by a comma", ...), or
// "" when it can, with the point in `point`. Each number is read as a parameter's number is
// (ParameterText.h), and must lie from kProbeLinkLowest to kProbeLinkHighest: a window up to
// about 7 times as wide as high still shows every such point.
constexpr double kProbeLinkLowest = -2.0;
constexpr double kProbeLinkHighest = 3.0;
std::string ReadProbeLinkValue(const std::string& text, PicturePoint& point);
