// WebGlTranslation: the GLSL ES version line and the wireframe's edges.
#include "web/WebGlTranslation.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

const char kEsHeader[] =
    "#version 300 es\n"
    "precision highp float;\n"  // fragment shaders have no default float precision in ES
    "precision highp int;\n";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The line's text after its leading blanks starts with `word`.
bool LineStartsWith(const std::string& source, std::size_t lineStart, std::size_t lineEnd,
                    const char* word) {
    std::size_t pos = lineStart;
    while (pos < lineEnd && IsBlank(source[pos])) {
        ++pos;
    }
    const std::string_view rest(source.data() + pos, lineEnd - pos);
    return rest.rfind(word, 0) == 0;
}

bool IsExplicitAttribLocationLine(const std::string& source, std::size_t lineStart,
                                  std::size_t lineEnd) {
    if (!LineStartsWith(source, lineStart, lineEnd, "#extension")) {
        return false;
    }
    const std::string_view line(source.data() + lineStart, lineEnd - lineStart);
    return line.find("GL_ARB_explicit_attrib_location") != std::string_view::npos;
}

}  // namespace

std::string GlslForWebGl2(const std::string& source) {
    std::string result;
    result.reserve(source.size() + sizeof kEsHeader + 16);
    bool beforeFirstText = true;  // only blank lines so far: a version line may still come
    int lineNumber = 1;
    for (std::size_t lineStart = 0; lineStart < source.size(); ++lineNumber) {
        std::size_t lineEnd = source.find('\n', lineStart);
        const bool hasNewline = lineEnd != std::string::npos;
        if (!hasNewline) {
            lineEnd = source.size();
        }
        const std::size_t next = hasNewline ? lineEnd + 1 : lineEnd;
        bool blankLine = true;
        for (std::size_t i = lineStart; i < lineEnd; ++i) {
            blankLine = blankLine && IsBlank(source[i]);
        }

        if (beforeFirstText && LineStartsWith(source, lineStart, lineEnd, "#version")) {
            // The header takes three lines for one; #line numbers the next line as the
            // original numbering has it.
            result += kEsHeader;
            result += "#line " + std::to_string(lineNumber + 1) + "\n";
        } else if (IsExplicitAttribLocationLine(source, lineStart, lineEnd)) {
            result += '\n';  // emptied, not removed: the lines after keep their numbers
        } else {
            result.append(source, lineStart, next - lineStart);
        }
        beforeFirstText = beforeFirstText && blankLine;
        lineStart = next;
    }
    return result;
}

std::vector<std::uint32_t> TriangleEdges(TriangleList list, const std::uint32_t* indices,
                                         std::size_t count) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    auto addTriangle = [&edges](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (a == b || b == c || c == a) {
            return;
        }
        edges.push_back(std::minmax(a, b));
        edges.push_back(std::minmax(b, c));
        edges.push_back(std::minmax(c, a));
    };
    if (count >= 3) {
        switch (list) {
            case TriangleList::Separate:
                for (std::size_t i = 0; i + 2 < count; i += 3) {
                    addTriangle(indices[i], indices[i + 1], indices[i + 2]);
                }
                break;
            case TriangleList::Strip:  // triangle i is made of indices i, i + 1 and i + 2
                for (std::size_t i = 0; i + 2 < count; ++i) {
                    addTriangle(indices[i], indices[i + 1], indices[i + 2]);
                }
                break;
            case TriangleList::Fan:  // every triangle shares the first index
                for (std::size_t i = 1; i + 1 < count; ++i) {
                    addTriangle(indices[0], indices[i], indices[i + 1]);
                }
                break;
        }
    }
    // An inner edge belongs to two triangles; it is drawn once.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::uint32_t> pairs;
    pairs.reserve(2 * edges.size());
    for (const auto& edge : edges) {
        pairs.push_back(edge.first);
        pairs.push_back(edge.second);
    }
    return pairs;
}

std::vector<std::uint32_t> TrianglesWinding(
    bool counterClockwise, TriangleList list, const std::uint32_t* indices, std::size_t count,
    const float* clipFromModel, const std::function<const float*(std::uint32_t)>& positionOf) {
    const float* m = clipFromModel;
    std::vector<std::uint32_t> kept;
    // Clip x, y and w of vertex `index`; false when it does not exist.
    auto clipXyw = [&](std::uint32_t index, double xyw[3]) {
        const float* p = positionOf(index);
        if (p == nullptr) {
            return false;
        }
        for (int row = 0, out = 0; row < 4; ++row) {
            if (row == 2) {
                continue;  // z plays no part in the winding
            }
            xyw[out++] = double(m[row]) * p[0] + double(m[4 + row]) * p[1] +
                         double(m[8 + row]) * p[2] + double(m[12 + row]);
        }
        return true;
    };
    auto consider = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        double p[3], q[3], r[3];
        if (!clipXyw(a, p) || !clipXyw(b, q) || !clipXyw(c, r)) {
            return;
        }
        const double det = p[0] * (q[1] * r[2] - r[1] * q[2]) - p[1] * (q[0] * r[2] - r[0] * q[2]) +
                           p[2] * (q[0] * r[1] - r[0] * q[1]);
        if (det != 0.0 && (det > 0.0) == counterClockwise) {
            kept.insert(kept.end(), {a, b, c});
        }
    };
    if (count >= 3) {
        switch (list) {
            case TriangleList::Separate:
                for (std::size_t i = 0; i + 2 < count; i += 3) {
                    consider(indices[i], indices[i + 1], indices[i + 2]);
                }
                break;
            case TriangleList::Strip:  // every other triangle of a strip is turned round
                for (std::size_t i = 0; i + 2 < count; ++i) {
                    if (i % 2 == 0) {
                        consider(indices[i], indices[i + 1], indices[i + 2]);
                    } else {
                        consider(indices[i + 1], indices[i], indices[i + 2]);
                    }
                }
                break;
            case TriangleList::Fan:
                for (std::size_t i = 1; i + 1 < count; ++i) {
                    consider(indices[0], indices[i], indices[i + 1]);
                }
                break;
        }
    }
    return kept;
}
