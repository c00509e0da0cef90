// Fuzz target of GlShaderMgr::LoadShaderSource: any bytes, read as a shader source file.
//
// Every call is compared with a model of the block format written here from the format's
// rules, independently of the reader: the result, the exact text on standard error, and the
// type, name and text of every record the call appends. Any disagreement aborts, so libFuzzer
// keeps the input.
//
// The block store is one per process and only grows, so names met before are refused as
// duplicates in later inputs; the model keeps its own set of the names registered so far.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shader/GlShaderMgr.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

using Mgr = GlShaderMgr;

struct ModelBlock {
    int type;
    std::string name;
    std::string source;
};

struct ModelResult {
    bool ok = false;
    std::string err;
    std::vector<ModelBlock> blocks;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Word `index` (0 = first) of a line, or "" when the line has fewer words.
std::string Word(const std::string& line, int index) {
    std::size_t i = 0;
    for (int w = 0;; ++w) {
        while (i < line.size() && IsSpace(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) {
            ++i;
        }
        if (start == i) {
            return "";
        }
        if (w == index) {
            return line.substr(start, i - start);
        }
    }
}

bool HasPrefix(const std::string& word, const std::string& prefix) {
    return word.size() >= prefix.size() && word.substr(0, prefix.size()) == prefix;
}

// The lines of a file: split at each newline, a carriage return right before a newline
// dropped, and a last piece without a newline a line of its own when it is not empty.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            std::size_t end = i;
            if (end > start && bytes[end - 1] == '\r') {
                --end;
            }
            lines.push_back(bytes.substr(start, end - start));
            start = i + 1;
        }
    }
    if (start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

// What LoadShaderSource must do with `bytes` read from `path`, given the names in the store.
ModelResult Model(const std::string& bytes, const std::string& path,
                  const std::set<std::string>& namesBefore) {
    static const char* const typeWords[] = {"vertexshader", "fragmentshader", "geometryshader",
                                            "codeblock"};
    const std::string prefix = "GlShaderMgr::LoadShaderSource: ";
    ModelResult result;
    std::set<std::string> names = namesBefore;
    bool open = false;
    auto fail = [&](const std::string& message, std::size_t lineNumber) {
        result.err =
            message + "\n     Error on line " + std::to_string(lineNumber) + " of " + path + ".\n";
        return result;
    };
    const std::vector<std::string> lines = Lines(bytes);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string first = Word(line, 0);
        if (HasPrefix(first, "#beginglsl")) {
            if (open) {
                return fail(prefix + "Unexpected #beginglsl while reading source code.", n + 1);
            }
            std::string type = Word(line, 1);
            for (char& c : type) {
                if ('A' <= c && c <= 'Z') {
                    c = static_cast<char>(c + ('a' - 'A'));
                }
            }
            int index = -1;
            for (int t = 0; t < 4; ++t) {
                if (type == typeWords[t]) {
                    index = t;
                }
            }
            const std::string name = Word(line, 2);
            if (index < 0) {
                return fail(
                    "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `" + type + "'.",
                    n + 1);
            }
            if (names.count(name) != 0) {
                return fail("GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `" +
                                name + "'.",
                            n + 1);
            }
            names.insert(name);
            result.blocks.push_back({index, name, ""});
            open = true;
        } else if (HasPrefix(first, "#endglsl")) {
            if (!open) {
                return fail(prefix + "Unexpected #endglsl encountered.", n + 1);
            }
            open = false;
        } else if (open) {
            if (line.find('\0') != std::string::npos) {
                return fail(prefix + "A NUL byte in a code block, which GLSL text may not hold.",
                            n + 1);
            }
            result.blocks.back().source += line + "\n";
        }
    }
    if (open) {
        return fail(prefix + "Unexpected EOF encountered, missing #endglsl.", lines.size() + 1);
    }
    if (result.blocks.empty()) {
        return fail(prefix + "File contained no #beginglsl line!", lines.size() + 1);
    }
    result.ok = true;
    return result;
}

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "GlShaderMgrFuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInputFile input(".glsl");
    static std::set<std::string> names;  // every name registered so far, as the model sees it
    input.Write(data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ModelResult expected = Model(bytes, input.Path(), names);

    const std::size_t before = Mgr::Records().size();
    std::ostringstream err;
    std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
    const bool ok = Mgr::LoadShaderSource(input.Path());
    std::cerr.rdbuf(saved);

    Expect(ok == expected.ok, "the result differs from the model of the format");
    Expect(err.str() == expected.err, "the message differs from the model");
    const std::vector<Mgr::ShaderRecord>& records = Mgr::Records();
    Expect(records.size() - before == expected.blocks.size(),
           "the number of blocks registered differs from the model");
    for (std::size_t i = 0; i < expected.blocks.size(); ++i) {
        const Mgr::ShaderRecord& r = records[before + i];
        const ModelBlock& b = expected.blocks[i];
        Expect(r.type == b.type, "a block's type differs from the model");
        Expect(r.name == b.name, "a block's name differs from the model");
        Expect(r.source == b.source, "a block's text differs from the model");
        Expect(r.shader == 0, "a block read from a file already has a shader");
        names.insert(b.name);
    }
    return 0;
}
