// GlShaderMgr's block store and the reading of shader source files into it.
#include "shader/GlShaderMgr.h"

#include <unistd.h>  // read, close

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iostream>  // std::cerr: every message of the file reader goes there
#include <sstream>   // the file's bytes, read line by line
#include <string>
#include <vector>

#include "common/RegularFile.h"

std::vector<GlShaderMgr::ShaderRecord> GlShaderMgr::records;
std::vector<GLuint> GlShaderMgr::programs;
const char* const GlShaderMgr::typeNames[4] = {"vertexshader", "fragmentshader", "geometryshader",
                                               "codeblock"};
const GLenum GlShaderMgr::glShaderTypes[3] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER,
                                              GL_GEOMETRY_SHADER};

namespace {

const char kBeginKeyword[] = "#beginglsl";
const char kEndKeyword[] = "#endglsl";

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The first `maxWords` words of a line; fewer when the line has fewer.
std::vector<std::string> SplitWords(const std::string& line, std::size_t maxWords) {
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

// A keyword counts when it starts the word: "#beginglsl2" is still a begin line.
bool StartsWith(const std::string& word, const char* keyword) {
    return word.compare(0, std::char_traits<char>::length(keyword), keyword) == 0;
}

// Reads a whole regular file (common/RegularFile.h) into `contents`; false when it cannot be
// opened or is anything else. A read error ends the file like its end does.
bool ReadRegularFile(const char* filename, std::string& contents) {
    std::uint64_t size = 0;  // not needed: the reads find the end
    const int fd = OpenRegularFile(filename, size);
    if (fd < 0) {
        return false;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            contents.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(fd);
    return true;
}

void ReportLine(int lineNumber, const char* filename) {
    std::cerr << "     Error on line " << lineNumber << " of " << filename << "." << std::endl;
}

}  // namespace

const std::vector<GlShaderMgr::ShaderRecord>& GlShaderMgr::Records() {
    return records;
}

const std::vector<GLuint>& GlShaderMgr::Programs() {
    return programs;
}

int GlShaderMgr::FindRecord(const std::string& name) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool GlShaderMgr::LoadShaderSource(const char* filename) {
    std::string contents;
    if (!ReadRegularFile(filename, contents)) {
        std::cerr << "GlShaderMgr::LoadShaderSource: Failed to open shader source file " << filename
                  << "." << std::endl;
        return false;
    }
    return LoadShaderText(filename, contents);
}

void GlShaderMgr::ForgetBlocks() {
    records.clear();
}

bool GlShaderMgr::LoadShaderText(const char* filename, const std::string& contents) {
    std::istringstream file(contents);
    const std::size_t startCount = records.size();
    // The open block, when there is one, is always the last record: nothing else appends
    // to the store while a file is being read.
    bool blockOpen = false;
    int lineNumber = 1;
    std::string line;
    while (std::getline(file, line)) {
        // A carriage return belongs to the line end only when a newline follows it; eof()
        // after a successful getline means the last line had no newline, so a carriage
        // return that ends it stays in the line.
        if (!file.eof() && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> words = SplitWords(line, 3);
        const std::string firstWord = words.empty() ? std::string() : words[0];
        if (StartsWith(firstWord, kBeginKeyword)) {
            if (blockOpen) {
                std::cerr << "GlShaderMgr::LoadShaderSource: Unexpected #beginglsl while "
                             "reading source code."
                          << std::endl;
                ReportLine(lineNumber, filename);
                return false;
            }
            words.resize(3);  // a missing type word or name is an empty string
            if (!AllocateShdrInfo(words[1], words[2])) {
                ReportLine(lineNumber, filename);
                return false;
            }
            blockOpen = true;
        } else if (StartsWith(firstWord, kEndKeyword)) {
            if (!blockOpen) {
                std::cerr << "GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered."
                          << std::endl;
                ReportLine(lineNumber, filename);
                return false;
            }
            blockOpen = false;
        } else if (blockOpen) {
            records.back().source += line;
            records.back().source += '\n';
        }
        ++lineNumber;
    }
    // At the end of the file the line number is one past the last line read.
    if (blockOpen) {
        std::cerr << "GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing "
                     "#endglsl."
                  << std::endl;
        ReportLine(lineNumber, filename);
        return false;
    }
    if (records.size() == startCount) {
        std::cerr << "GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!"
                  << std::endl;
        ReportLine(lineNumber, filename);
        return false;
    }
    return true;
}

bool GlShaderMgr::AllocateShdrInfo(std::string& typeWord, const std::string& blockName) {
    // Only A to Z change, whatever the locale: the type words are plain ASCII.
    for (char& c : typeWord) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    int typeIndex = -1;
    for (int i = 0; i < 4; ++i) {
        if (typeWord == typeNames[i]) {
            typeIndex = i;
            break;
        }
    }
    if (typeIndex < 0) {
        std::cerr << "GlShaderMgr::AllocateShdrInfo: Invalid shader type name `" << typeWord << "'."
                  << std::endl;
        return false;
    }
    if (FindRecord(blockName) >= 0) {
        std::cerr << "GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `"
                  << blockName << "'." << std::endl;
        return false;
    }
    records.push_back({static_cast<BlockType>(typeIndex), blockName, std::string(), 0});
    return true;
}
