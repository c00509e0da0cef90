// How the benchmarks are named, so that scripts/bench.sh can set each figure beside its
// floor: "GROUP/CASE/FIGURE" for a measured operation and "GROUP/CASE/floor:WHAT" for the
// cheapest way to do the same amount of the same kind of work, measured in the same run.
#pragma once

#include <string>

namespace BenchNames {
inline std::string Figure(const std::string& group, const std::string& item,
                          const std::string& what) {
    return group + "/" + item + "/" + what;
}
inline std::string Floor(const std::string& group, const std::string& item,
                         const std::string& what) {
    return group + "/" + item + "/floor:" + what;
}
}  // namespace BenchNames
