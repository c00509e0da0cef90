// Fuzz target of GlShaderMgr::LoadShaderSource: any bytes, read as a shader source file.
//
// The block store is one per process and only grows, so names met before are refused as
// duplicates in later inputs; that is the manager's own behaviour and is fine here.
// Besides the sanitizers' checks, the records a call appends must be well formed, and a
// call that succeeds must have registered one block per begin line of the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shader/GlShaderMgr.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Lines whose first word starts with "#beginglsl", counted straight from the bytes.
std::size_t CountBeginLines(const std::uint8_t* data, std::size_t size) {
    static const std::string keyword = "#beginglsl";
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t end = pos;
        while (end < size && data[end] != '\n') {
            ++end;
        }
        std::size_t word = pos;
        while (word < end && IsWhiteSpace(static_cast<char>(data[word]))) {
            ++word;
        }
        if (end - word >= keyword.size() &&
            std::string(reinterpret_cast<const char*>(data + word), keyword.size()) == keyword) {
            ++count;
        }
        pos = end + 1;
    }
    return count;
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
    input.Write(data, size);
    const std::size_t before = GlShaderMgr::Records().size();
    const bool ok = GlShaderMgr::LoadShaderSource(input.Path());

    const std::vector<GlShaderMgr::ShaderRecord>& records = GlShaderMgr::Records();
    Expect(records.size() >= before, "the store shrank");
    for (std::size_t i = before; i < records.size(); ++i) {
        const GlShaderMgr::ShaderRecord& r = records[i];
        Expect(r.type >= GlShaderMgr::VertexShader && r.type <= GlShaderMgr::CodeBlock,
               "a record has a type outside the four block types");
        Expect(r.shader == 0, "a block read from a file already has a shader");
        Expect(r.source.empty() || r.source.back() == '\n',
               "a block's text does not end with a newline");
        for (char c : r.name) {
            Expect(!IsWhiteSpace(c), "a block name holds white space");
        }
    }
    if (ok) {
        Expect(records.size() > before, "a successful read registered no block");
        Expect(records.size() - before == CountBeginLines(data, size),
               "a successful read did not register one block per begin line");
    }
    return 0;
}
