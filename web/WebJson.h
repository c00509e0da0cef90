// WebJson: what the page's entry points (WebParameters.cpp, WebProbe.cpp) share to write the
// JSON texts the page reads.
#pragma once

#include <string>

// `text` as a JSON string, quotes included: quotes and backslashes escaped, control
// characters as \u00XX.
std::string JsonQuoted(const std::string& text);
