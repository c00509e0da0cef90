// GlslBlockLine: how a line of a GLSL code-block file is read, in one place for the shader
// manager, which reads the blocks, and GlslLineMap, which finds where they are.
//
// A line's words are separated by white space (space, tab, CR, LF, VT, FF). A line opens a
// block when its first word starts with "#beginglsl" ("#beginglsl2" still does), and closes
// one when it starts with "#endglsl"; the second and third words of an opening line are the
// type word and the block name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace GlslBlockLine {

enum class Kind { Begin, End, Text };

inline bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The first `maxWords` words of a line; fewer when the line has fewer.
inline std::vector<std::string> Words(const std::string& line, std::size_t maxWords) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (words.size() < maxWords) {
        while (pos < line.size() && IsWhiteSpace(line[pos])) {
            ++pos;
        }
        if (pos == line.size()) {
            break;
        }
        std::size_t end = pos;
        while (end < line.size() && !IsWhiteSpace(line[end])) {
            ++end;
        }
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

constexpr char kBeginKeyword[] = "#beginglsl";
constexpr char kEndKeyword[] = "#endglsl";

// What a line is, from its words (Words(line, 1) or more).
inline Kind KindOf(const std::vector<std::string>& words) {
    const std::string first = words.empty() ? std::string() : words[0];
    if (first.compare(0, sizeof kBeginKeyword - 1, kBeginKeyword) == 0) {
        return Kind::Begin;
    }
    return first.compare(0, sizeof kEndKeyword - 1, kEndKeyword) == 0 ? Kind::End : Kind::Text;
}

}  // namespace GlslBlockLine
