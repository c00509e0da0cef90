// The demo's view as the fragment of a link: what the page's "Copy link" writes
// (web/page-link.js reads it back) and what each picture of the lesson page links to, so that
// a link to a view is made in one place only.
#pragma once

#include <string>

// name=value for every entry of the parameter table that differs from its start value (a
// switch as on or off, a choice as its option's name, a number in as few digits as give it
// back as the entry takes it, three numbers apart by commas), apart by '&'. Names and values
// use only letters, digits and . , + -, which an address keeps as they are.
std::string ViewLinkFragment();
