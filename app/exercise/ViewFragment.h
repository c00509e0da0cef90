// A view link's fragment as an exercise's view gives it ("light2.on=off&terms.ambient=off"),
// read into its pairs and tried on the parameter table without writing anything.
#pragma once

#include <string>
#include <utility>
#include <vector>

using ViewPair = std::pair<std::string, std::string>;  // a parameter's name and its text

// The pairs of `fragment`, apart by '&' (one '&' at the end is let pass, as the page does),
// each name=value with a parameter of that name, given once, whose entry takes the value as
// SetParameterByName would (ParameterText.h) and inside its range (the table would clamp it);
// the probe's pair is no view of a check. On a fault false, with why ("\"light9.on\" is not a
// parameter").
bool ReadViewFragment(const std::string& fragment, std::vector<ViewPair>& pairs,
                      std::string& problem);
