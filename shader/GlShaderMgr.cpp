// GlShaderMgr's block store and the reading of shader source files into it.
#include "shader/GlShaderMgr.h"

#include <unistd.h>  // read, close

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iostream>  // std::cerr: every message of the manager goes there
#include <sstream>   // the file's bytes, read line by line
#include <string>
#include <vector>

#include "common/RegularFile.h"
#include "shader/GlslBlockLine.h"

std::vector<GlShaderMgr::ShaderRecord> GlShaderMgr::records;
std::vector<GLuint> GlShaderMgr::programs;
std::string GlShaderMgr::messages;
bool GlShaderMgr::silent = false;
const char* const GlShaderMgr::typeNames[4] = {"vertexshader", "fragmentshader", "geometryshader",
                                               "codeblock"};
const GLenum GlShaderMgr::glShaderTypes[3] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER,
                                              GL_GEOMETRY_SHADER};

namespace {

// The most TakeMessages keeps when nobody takes them: a caller that never asks (a test, the
// fuzzer) must not make the store of messages grow for ever.
const std::size_t kMaxKeptMessages = 64 * 1024;

// A count of bytes as the page's editor writes it: 1,048,576.
std::string WithThousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

std::string TooBigMessage(const char* filename, std::uint64_t size) {
    return std::string("GlShaderMgr::LoadShaderSource: ") + filename + " holds " +
           WithThousands(size) + " bytes, more than the " +
           WithThousands(GlShaderMgr::maxSourceBytes) +
           " (1 MiB) a shader source file may hold; it is not read.\n";
}

// The outcome of reading a file: read, not a regular file that can be opened, or too big.
enum class ReadResult { Read, CannotOpen, TooBig };

// Reads a whole regular file (common/RegularFile.h) of at most `maxBytes` into `contents`;
// `size` is the file's size, and `why` why it cannot be opened. A read error ends the file
// like its end does, and a file that grows past `maxBytes` while it is read is too big,
// `size` then the bytes read so far.
ReadResult ReadRegularFile(const char* filename, std::size_t maxBytes, std::string& contents,
                           std::uint64_t& size, std::string& why) {
    const int fd = OpenRegularFile(filename, size, why);
    if (fd < 0) {
        return ReadResult::CannotOpen;
    }
    if (size > maxBytes) {
        close(fd);
        return ReadResult::TooBig;  // not read at all: a huge file costs no time
    }
    char chunk[4096];
    while (contents.size() <= maxBytes) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            contents.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(fd);
    if (contents.size() > maxBytes) {
        size = contents.size();
        contents.clear();
        return ReadResult::TooBig;
    }
    return ReadResult::Read;
}

void ReportLine(int lineNumber, const char* filename) {
    GlShaderMgr::Say("     Error on line " + std::to_string(lineNumber) + " of " + filename +
                     ".\n");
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

std::string GlShaderMgr::TakeMessages() {
    std::string taken;
    taken.swap(messages);
    return taken;
}

void GlShaderMgr::Say(const std::string& text) {
    if (silent) {
        return;
    }
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));  // a zero byte too
    if (messages.size() < kMaxKeptMessages) {
        messages += text;
    }
}

bool GlShaderMgr::ReadShaderSource(const char* filename, std::string& text) {
    text.clear();
    std::uint64_t size = 0;
    std::string why;
    switch (ReadRegularFile(filename, maxSourceBytes, text, size, why)) {
        case ReadResult::Read: return true;
        case ReadResult::CannotOpen:
            // The first line is the one every reader of these messages knows; the reason
            // follows on a line of its own, as "file: reason" in the system's words.
            Say(std::string("GlShaderMgr::LoadShaderSource: Failed to open shader source file ") +
                filename + ".\n");
            Say(std::string("GlShaderMgr::LoadShaderSource: ") + filename + ": " + why + ".\n");
            return false;
        case ReadResult::TooBig: Say(TooBigMessage(filename, size)); return false;
    }
    return false;
}

bool GlShaderMgr::LoadShaderSource(const char* filename) {
    std::string contents;
    return ReadShaderSource(filename, contents) && LoadShaderText(filename, contents);
}

void GlShaderMgr::ForgetBlocks() {
    records.clear();
}

void GlShaderMgr::SwapBlocks(std::vector<ShaderRecord>& blocks) {
    records.swap(blocks);
}

bool GlShaderMgr::LoadShaderText(const char* filename, const std::string& contents) {
    if (contents.size() > maxSourceBytes) {
        Say(TooBigMessage(filename, contents.size()));
        return false;
    }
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
        std::vector<std::string> words = GlslBlockLine::Words(line, 3);
        const GlslBlockLine::Kind kind = GlslBlockLine::KindOf(words);
        if (kind == GlslBlockLine::Kind::Begin) {
            if (blockOpen) {
                Say("GlShaderMgr::LoadShaderSource: Unexpected #beginglsl while reading source "
                    "code.\n");
                ReportLine(lineNumber, filename);
                return false;
            }
            words.resize(3);  // a missing type word or name is an empty string
            if (!AllocateShdrInfo(words[1], words[2])) {
                ReportLine(lineNumber, filename);
                return false;
            }
            blockOpen = true;
        } else if (kind == GlslBlockLine::Kind::End) {
            if (!blockOpen) {
                Say("GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.\n");
                ReportLine(lineNumber, filename);
                return false;
            }
            blockOpen = false;
        } else if (blockOpen) {
            // The driver takes each block's text with its length, but a zero byte would end
            // it there, and its message would point at the end of the shader.
            if (line.find('\0') != std::string::npos) {
                Say("GlShaderMgr::LoadShaderSource: A NUL byte in a code block, which GLSL text "
                    "may not hold.\n");
                ReportLine(lineNumber, filename);
                return false;
            }
            records.back().source += line;
            records.back().source += '\n';
        }
        ++lineNumber;
    }
    // At the end of the file the line number is one past the last line read.
    if (blockOpen) {
        Say("GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.\n");
        ReportLine(lineNumber, filename);
        return false;
    }
    if (records.size() == startCount) {
        Say("GlShaderMgr::LoadShaderSource: File contained no #beginglsl line!\n");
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
        Say("GlShaderMgr::AllocateShdrInfo: Invalid shader type name `" + typeWord + "'.\n");
        return false;
    }
    if (FindRecord(blockName) >= 0) {
        Say("GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `" + blockName +
            "'.\n");
        return false;
    }
    records.push_back({static_cast<BlockType>(typeIndex), blockName, std::string(), 0});
    return true;
}
