// GlslLineMap: the blocks found in the files, and the log lines of a rebuild placed in them.
#include "shader/GlslLineMap.h"

#include <cctype>
#include <cstddef>
#include <set>
#include <sstream>

#include "shader/GlslBlockLine.h"

namespace {

// Locate recognises a failed compile by these two texts alone. They have to stay equal to what
// GlShaderMgr's check_compile_ok and CompileShader print; if either message is reworded there, its
// log lines are no longer placed in the files.
const char kCompileFailed[] = "Shader compilation failed!";
const char kCompiledFrom[] = "Above errors from compiling: ";

// The size test comes first because the sizes are unsigned: with a text shorter than the ending,
// the subtraction would wrap round.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && GlslBlockLine::IsWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && GlslBlockLine::IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// The digits at `at`, which moves past them; -1 when there are none.
long Digits(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    long value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        // The value stops growing at nine digits, so it fits a 32-bit long and the cast to int in
        // JoinedLineOf. Further digits are still stepped over, which leaves `at` behind the whole
        // number.
        value = value < 100000000 ? value * 10 + (text[at] - '0') : value;
        ++at;
    }
    return at == start ? -1 : value;
}

// Whether `text` holds `word` at `at`, whatever the letter case; `at` moves past it if so.
bool SkipWord(const std::string& text, std::size_t& at, const char* word) {
    // The comparison runs on a copy of the position, so a failed match leaves `at` alone and the
    // caller can try another word from the same place. Only the text is upper-cased: `word` has to
    // be given in capitals.
    std::size_t i = at;
    for (const char* w = word; *w != '\0'; ++w, ++i) {
        if (i >= text.size() ||
            std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(*w)) {
            return false;
        }
    }
    at = i;
    return true;
}

// The names of an "Above errors from compiling: a, b, c." line; empty for any other line.
std::vector<std::string> CompiledNames(const std::string& line) {
    const std::string text = Trimmed(line);
    std::vector<std::string> names;
    if (text.compare(0, sizeof kCompiledFrom - 1, kCompiledFrom) != 0 || !EndsWith(text, ".")) {
        return names;
    }
    // Cuts off the opening words and the final full stop. The length cannot wrap: the opening
    // words end in a space and the text in a full stop, so the text is at least one character
    // longer.
    const std::string list =
        text.substr(sizeof kCompiledFrom - 1, text.size() - (sizeof kCompiledFrom - 1) - 1);
    std::size_t from = 0;
    for (std::size_t comma; (comma = list.find(", ", from)) != std::string::npos;
         from = comma + 2) {
        names.push_back(list.substr(from, comma - from));
    }
    // What follows the last comma, or the whole list when it has none. A matching line therefore
    // gives at least one entry, and Locate can take an empty result to mean any other line.
    names.push_back(list.substr(from));
    return names;
}

}  // namespace

void GlslLineMap::AddFile(const std::string& file, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::optional<std::pair<std::string, Block>> open;  // the block being read, and its name
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> words = GlslBlockLine::Words(line, 3);
        switch (GlslBlockLine::KindOf(words)) {
            case GlslBlockLine::Kind::Begin:
                open.emplace(words.size() > 2 ? words[2] : std::string(),
                             Block{file, number + 1, 0});
                if (words.size() < 3) {
                    nameless_.push_back({file, number});
                }
                break;
            case GlslBlockLine::Kind::End:
                // A closing line with no block open changes nothing.
                if (open) {
                    blocks_.emplace(open->first, open->second);  // the first of a name stays
                }
                open.reset();
                break;
            case GlslBlockLine::Kind::Text:
                if (open) {
                    ++open->second.lineCount;
                }
                break;
        }
    }
}

std::optional<GlslLineMap::Place> GlslLineMap::Find(const std::vector<std::string>& names,
                                                    int joinedLine) const {
    std::vector<const Block*> known;
    for (const std::string& name : names) {
        const auto found = blocks_.find(name);
        if (found != blocks_.end()) {
            known.push_back(&found->second);
        }
    }
    if (known.empty()) {
        return std::nullopt;
    }
    int rest = joinedLine < 1 ? 1 : joinedLine;
    for (const Block* block : known) {
        if (rest <= block->lineCount) {
            return Place{block->file, block->firstLine + rest - 1};
        }
        rest -= block->lineCount;
    }
    // Reached when the line number exceeds all the known blocks together. An empty last block has
    // no last line, so its firstLine is given, the line just after the opening one.
    const Block& last = *known.back();
    return Place{last.file, last.firstLine + (last.lineCount > 1 ? last.lineCount - 1 : 0)};
}

int GlslLineMap::JoinedLineOf(const std::string& logLine) {
    std::size_t at = 0;
    while (at < logLine.size() && GlslBlockLine::IsWhiteSpace(logLine[at])) {
        ++at;
    }
    if (SkipWord(logLine, at, "ERROR:") || SkipWord(logLine, at, "WARNING:")) {
        while (at < logLine.size() && GlslBlockLine::IsWhiteSpace(logLine[at])) {
            ++at;
        }
    }
    // source:line, then Mesa's (column), then a colon.
    if (Digits(logLine, at) < 0 || at >= logLine.size() || logLine[at++] != ':') {
        return 0;
    }
    // The test above has already stepped past the first colon, so this reads the number behind it.
    const long line = Digits(logLine, at);
    if (line < 0) {
        return 0;
    }
    // The column is optional, but once its bracket opens it must hold digits and be closed, or the
    // line counts as naming no place.
    if (at < logLine.size() && logLine[at] == '(') {
        ++at;
        if (Digits(logLine, at) < 0 || at >= logLine.size() || logLine[at++] != ')') {
            return 0;
        }
    }
    // The closing colon is required: "0:166(22): error" gives 166, while "0:166 error" gives 0.
    return at < logLine.size() && logLine[at] == ':' ? static_cast<int>(line) : 0;
}

GlslLineMap::Located GlslLineMap::Locate(const std::string& messages) const {
    Located located;
    std::set<std::string> seen;  // a block in several shaders gives the same lines again
    const auto add = [&seen](std::string& to, const std::string& line) {
        if (seen.insert(line).second) {
            to += line + "\n";
        }
    };
    // The summary has its own set because a placed line goes to both results; with one shared set,
    // the first would keep it out of the second.
    std::set<std::string> seenInSummary;
    const auto addToSummary = [&](const std::string& line) {
        if (Trimmed(line) != "" && seenInSummary.insert(line).second) {
            located.summary += line + "\n";
        }
    };
    std::istringstream lines(messages);
    std::string line;
    std::optional<std::vector<std::string>> log;  // the lines of a failed compile's log so far
    while (std::getline(lines, line)) {
        // The names come after the log they belong to, so log lines are held back until this line
        // arrives. Outside a log the same words are treated as an ordinary message.
        const std::vector<std::string> names =
            log ? CompiledNames(line) : std::vector<std::string>();
        if (EndsWith(line, kCompileFailed)) {
            addToSummary(line);
            log.emplace();
        } else if (log && !names.empty()) {
            for (const std::string& entry : *log) {
                const int joinedLine = JoinedLineOf(entry);
                const std::optional<Place> place =
                    joinedLine > 0 ? Find(names, joinedLine) : std::nullopt;
                // A line that names no place, or whose blocks are all unknown to the map, stays in
                // the summary as the compiler wrote it.
                if (!place) {
                    addToSummary(entry);
                    continue;
                }
                const std::string placed =
                    place->file + ":" + std::to_string(place->line) + ": " + Trimmed(entry);
                add(located.lines, placed);
                addToSummary(placed);
            }
            // The line with the names follows its log entries in the summary, as it does in the
            // messages.
            addToSummary(line);
            log.reset();
        } else if (log) {
            log->push_back(line);
        } else {
            addToSummary(line);
        }
    }
    return located;
}
