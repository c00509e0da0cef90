// GlslLineMap: the blocks found in the files, and the log lines of a rebuild placed in them.
#include "shader/GlslLineMap.h"

#include <cctype>
#include <cstddef>
#include <set>
#include <sstream>

#include "shader/GlslBlockLine.h"

namespace {

// Scans GLSL file texts into a table of named blocks and uses it to turn line numbers of a joined
// shader back into file lines. AddFile fills the table, so it has to run for each file before Find
// or Locate can place anything in it. Locate reads a rebuild's messages line by line and holds a
// failed compile's log back until the line naming the joined blocks arrives, because no number can
// be placed before that. FindInBlock then walks those blocks in order, and the result goes into
// three parallel views: the placed lines, a summary and the diagnostics.
const char kCompileFailed[] = "Shader compilation failed!";
const char kCompiledFrom[] = "Above errors from compiling: ";
const char kLoaderPlace[] = "Error on line ";  // "Error on line 3 of B.glsl."

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than `end`.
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
        // Further digits are read but no longer added once the value reaches 100000000. The
        // largest result is therefore 999999999, which the callers can cast to int, and `at` still
        // ends up past the whole number.
        value = value < 100000000 ? value * 10 + (text[at] - '0') : value;
        ++at;
    }
    return at == start ? -1 : value;
}

// Whether `text` holds `word` at `at`, whatever the letter case; `at` moves past it if so.
bool SkipWord(const std::string& text, std::size_t& at, const char* word) {
    std::size_t i = at;
    for (const char* w = word; *w != '\0'; ++w, ++i) {
        // Only the text is raised to upper case, so `word` must be given in capitals: "WARNING:"
        // matches "warning:", but a lower-case word would match nothing.
        if (i >= text.size() ||
            std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(*w)) {
            return false;
        }
    }
    // `at` moves only on a full match, so a caller can try a second word at the same place after
    // the first one fails.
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
    // The prefix ends in a space and the text in a full stop, so at least the stop follows the
    // prefix and the length cannot wrap below zero.
    const std::string list =
        text.substr(sizeof kCompiledFrom - 1, text.size() - (sizeof kCompiledFrom - 1) - 1);
    std::size_t from = 0;
    for (std::size_t comma; (comma = list.find(", ", from)) != std::string::npos;
         from = comma + 2) {
        names.push_back(list.substr(from, comma - from));
    }
    // The last name has no comma after it. Even an empty list gives one empty name, so an empty
    // result means only that the line was of another kind.
    names.push_back(list.substr(from));
    return names;
}

// The file and line of a loader's "Error on line 3 of B.glsl." when `file` is one of `files`.
std::optional<GlslLineMap::Place> LoaderPlace(const std::string& line,
                                              const std::vector<std::string>& files) {
    const std::string text = Trimmed(line);
    std::size_t at = sizeof kLoaderPlace - 1;
    if (text.compare(0, at, kLoaderPlace) != 0 || !EndsWith(text, ".")) {
        return std::nullopt;
    }
    const long number = Digits(text, at);
    const std::string of = " of ";
    if (number <= 0 || text.compare(at, of.size(), of) != 0) {
        return std::nullopt;
    }
    const std::string file = text.substr(at + of.size(), text.size() - at - of.size() - 1);
    for (const std::string& known : files) {
        if (known == file) {
            return GlslLineMap::Place{file, static_cast<int>(number)};
        }
    }
    return std::nullopt;
}

}  // namespace

void GlslLineMap::AddFile(const std::string& file, const std::string& text) {
    files_.push_back(file);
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
                    // The place kept here is the opening line itself, not the first text line
                    // after it.
                    nameless_.push_back({file, number});
                }
                break;
            case GlslBlockLine::Kind::End:
                if (open) {
                    blocks_.emplace(open->first, open->second);  // the first of a name stays
                }
                open.reset();
                break;
            case GlslBlockLine::Kind::Text:
                // Text outside a block belongs to none, but `number` still advances, so later
                // blocks keep their true file lines.
                if (open) {
                    ++open->second.lineCount;
                }
                break;
        }
    }
}

std::optional<GlslLineMap::Place> GlslLineMap::Find(const std::vector<std::string>& names,
                                                    int joinedLine) const {
    const auto found = FindInBlock(names, joinedLine);
    return found ? std::optional<Place>(found->first) : std::nullopt;
}

std::optional<std::pair<GlslLineMap::Place, std::string>> GlslLineMap::FindInBlock(
    const std::vector<std::string>& names, int joinedLine) const {
    std::vector<std::pair<const std::string*, const Block*>> known;  // name, block
    for (const std::string& name : names) {
        const auto found = blocks_.find(name);
        if (found != blocks_.end()) {
            // The pointers go into the map's own nodes, which stay put while this const method
            // runs, so no block is copied.
            known.emplace_back(&found->first, &found->second);
        }
    }
    if (known.empty()) {
        return std::nullopt;
    }
    int rest = joinedLine < 1 ? 1 : joinedLine;
    for (const auto& [name, block] : known) {
        if (rest <= block->lineCount) {
            return std::make_pair(Place{block->file, block->firstLine + rest - 1}, *name);
        }
        rest -= block->lineCount;
    }
    // Past the end of all the blocks. A last block with no lines gives its firstLine, as
    // subtracting 1 would point back at the opening line.
    const Block& last = *known.back().second;
    return std::make_pair(
        Place{last.file, last.firstLine + (last.lineCount > 1 ? last.lineCount - 1 : 0)},
        *known.back().first);
}

GlslDiagnostic::Severity GlslLineMap::SeverityOf(const std::string& logLine) {
    std::size_t at = 0;
    while (at < logLine.size() && GlslBlockLine::IsWhiteSpace(logLine[at])) {
        ++at;
    }
    if (SkipWord(logLine, at, "WARNING:")) {
        return GlslDiagnostic::Severity::Warning;
    }
    // Mesa's word comes after the place: "0:4(1): warning: ...".
    const std::size_t colon = logLine.find(": ", at);
    // With no ": " in the line this is the text's end, where SkipWord finds nothing to match.
    std::size_t after = colon == std::string::npos ? logLine.size() : colon + 2;
    // The word after the colon counts only when the line also names a place, so a general message
    // with "warning:" somewhere inside stays an error.
    return JoinedLineOf(logLine) > 0 && SkipWord(logLine, after, "WARNING:")
               ? GlslDiagnostic::Severity::Warning
               : GlslDiagnostic::Severity::Error;
}

int GlslLineMap::JoinedLineOf(const std::string& logLine) {
    std::size_t at = 0;
    while (at < logLine.size() && GlslBlockLine::IsWhiteSpace(logLine[at])) {
        ++at;
    }
    // The word in front is optional, and Mesa's lines start directly with the number.
    if (SkipWord(logLine, at, "ERROR:") || SkipWord(logLine, at, "WARNING:")) {
        while (at < logLine.size() && GlslBlockLine::IsWhiteSpace(logLine[at])) {
            ++at;
        }
    }
    // source:line, then Mesa's (column), then a colon.
    if (Digits(logLine, at) < 0 || at >= logLine.size() || logLine[at++] != ':') {
        return 0;
    }
    const long line = Digits(logLine, at);
    if (line < 0) {
        return 0;
    }
    // An opened column must hold digits and be closed, or the whole line is taken as naming no
    // place.
    if (at < logLine.size() && logLine[at] == '(') {
        ++at;
        if (Digits(logLine, at) < 0 || at >= logLine.size() || logLine[at++] != ')') {
            return 0;
        }
    }
    return at < logLine.size() && logLine[at] == ':' ? static_cast<int>(line) : 0;
}

GlslLineMap::Located GlslLineMap::Locate(const std::string& messages) const {
    Located located;
    std::set<std::string> seen;  // a block in several shaders gives the same lines again
    const auto add = [&seen](std::string& to, const std::string& line) {
        const bool first = seen.insert(line).second;
        if (first) {
            to += line + "\n";
        }
        return first;
    };
    std::set<std::string> seenInSummary;
    const auto addToSummary = [&](const std::string& line) {
        // A blank line returns false here, and that is also what keeps addGeneral from making a
        // diagnostic of it.
        const bool first = Trimmed(line) != "" && seenInSummary.insert(line).second;
        if (first) {
            located.summary += line + "\n";
        }
        return first;
    };
    // A line that names no place in the files, once.
    const auto addGeneral = [&](const std::string& line, GlslDiagnostic::Severity severity) {
        if (addToSummary(line)) {
            located.diagnostics.push_back({"", 0, severity, Trimmed(line), ""});
        }
    };
    std::istringstream lines(messages);
    std::string line;
    std::optional<std::vector<std::string>> log;  // the lines of a failed compile's log so far
    while (std::getline(lines, line)) {
        const std::vector<std::string> names =
            log ? CompiledNames(line) : std::vector<std::string>();
        if (EndsWith(line, kCompileFailed)) {
            addToSummary(line);
            log.emplace();
        } else if (log && !names.empty()) {
            // The block names come after the log, so its lines can be placed only now.
            for (const std::string& entry : *log) {
                const int joinedLine = JoinedLineOf(entry);
                const auto found = joinedLine > 0 ? FindInBlock(names, joinedLine) : std::nullopt;
                if (!found) {
                    addGeneral(entry, SeverityOf(entry));
                    continue;
                }
                const Place* place = &found->first;
                const std::string placed =
                    place->file + ":" + std::to_string(place->line) + ": " + Trimmed(entry);
                // The diagnostic hangs on the same first-time test as `lines`, so the two hold the
                // same entries in the same order.
                if (add(located.lines, placed)) {
                    located.diagnostics.push_back(
                        {place->file, place->line, SeverityOf(entry), Trimmed(entry), found->second});
                }
                addToSummary(placed);
            }
            addToSummary(line);
            log.reset();
        } else if (log) {
            log->push_back(line);
        } else if (const std::optional<Place> place = LoaderPlace(line, files_)) {
            // The place of the message before it, which was taken as naming none.
            addToSummary(line);
            GlslDiagnostic placed{place->file, place->line, GlslDiagnostic::Severity::Error, "",
                                  ""};
            if (!located.diagnostics.empty() && located.diagnostics.back().file.empty()) {
                placed.message = located.diagnostics.back().message;
                located.diagnostics.pop_back();
            }
            located.diagnostics.push_back(placed);
        } else {
            addGeneral(line, GlslDiagnostic::Severity::Error);
        }
    }
    return located;
}
