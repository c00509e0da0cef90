// Reading a class's submissions with a bound on every file.
#include "grader/SubmissionFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shader/GlShaderMgr.h"  // maxSourceBytes: the demo's own bound on a GLSL file

namespace fs = std::filesystem;

namespace {

// The sizes are compared first because the subtraction is unsigned and would wrap around for a
// text shorter than its ending. For "ana-Lumora.glsl" the comparison starts at 15 - 11 = 4.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Which of the demo's files a single file stands for, by its name's end; -1 for none.
int GlslFileOfName(const std::string& name) {
    // The result is an index into glslFiles, and so also into the texts that ReadSubmission fills.
    for (int file = 0; file < numGlslFiles; ++file) {
        if (EndsWith(name, glslFiles[file])) {
            return file;
        }
    }
    return -1;
}

// The student of a single file: its name less the demo's file name and the marks before it.
std::string StudentOfFile(const std::string& name) {
    const int file = GlslFileOfName(name);
    // Cuts the demo's file name off the end, then the loop strips the separators left behind:
    // "ana-Lumora.glsl" gives "ana-" and then "ana". A name that matches no demo file keeps its
    // extension.
    std::string student =
        file < 0 ? name : name.substr(0, name.size() - std::strlen(glslFiles[file]));
    while (!student.empty() &&
           (student.back() == '-' || student.back() == '_' || student.back() == '.')) {
        student.pop_back();
    }
    // A file called just "Lumora.glsl" has nothing left after the cut, so its whole name stands in
    // and the student is never blank.
    return student.empty() ? name : student;
}

// The length of the UTF-8 sequence that starts at `at`, or 0 where none does (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, past U+10FFFF).
std::size_t Utf8Length(const std::string& bytes, std::size_t at) {
    // The lead byte gives the length, the first bits of the code point and the lowest code point
    // that needs that length. C3 A9 yields 0xE9, at least 0x80, so 2 is returned; C0 80 yields 0,
    // below 0x80, so it is overlong and 0 is returned.
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    unsigned int lowest = 0, code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, lowest = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, lowest = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, lowest = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise index past the end when the text stops in the
    // middle of a sequence.
    if (at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // These ranges can be tested only on the assembled code: ED A0 80 gives 0xD800, a surrogate,
    // and F4 90 80 80 gives 0x110000, past the last code point.
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lowest || surrogate || code > 0x10FFFF ? 0 : length;
}

// Reads one file of a submission into `text`, or says why not.
bool ReadBoundedFile(const fs::path& path, const std::string& name, std::string& text,
                     std::string& refusal) {
    std::error_code error;
    // Turns away folders, pipes and devices before anything opens them; opening a pipe could wait
    // forever for a writer.
    if (!fs::is_regular_file(path, error)) {
        refusal = name + " is not a regular file";
        return false;
    }
    // The size is tested before the buffer is allocated, so the bound also limits the memory
    // taken. A file of exactly maxSourceBytes is accepted.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > GlShaderMgr::maxSourceBytes) {
        refusal = name + " is too large: " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(GlShaderMgr::maxSourceBytes) + " a GLSL file may hold";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    // Catches a file that changed after its size was taken: a shorter one fails the read, and a
    // longer one still has a byte to peek at. An empty file passes, as reading zero bytes succeeds
    // and the peek meets the end.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) || in.peek() != EOF) {
        refusal = name + " could not be read whole";
        return false;
    }
    refusal = RefusalOfText(name, bytes);
    if (!refusal.empty()) {
        return false;
    }
    // Assigned only after every test has passed, so a refused file leaves the caller's text as it
    // was.
    text = std::move(bytes);
    return true;
}

}  // namespace

std::vector<Submission> ListSubmissions(const std::string& folder) {
    std::vector<Submission> submissions;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;
        }
        // A folder keeps its full name; only a single file has an ending to strip.
        const bool isFolder = entry.is_directory(error);
        submissions.push_back({isFolder ? name : StudentOfFile(name), entry.path().string()});
    }
    // Directory iteration has no set order, so sorting keeps a submission's place, and with it the
    // number in its output folder name, the same between runs over the same entries. Paths compare
    // by bytes, so "Zoe" comes before "ana".
    std::sort(submissions.begin(), submissions.end(),
              [](const Submission& a, const Submission& b) { return a.path < b.path; });
    return submissions;
}

std::string RefusalOfText(const std::string& name, const std::string& bytes) {
    // Searched for separately because a NUL is valid UTF-8 and the loop below would let it
    // through.
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        return name + " holds a NUL byte at byte " + std::to_string(nul) + ": it is no text file";
    }
    // Steps by whole sequences, so each call starts where the previous one ended. The reported
    // offset counts from 0: a stray FF after "ab" is byte 2.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8Length(bytes, at);
        if (length == 0) {
            return name + " is not UTF-8 text (byte " + std::to_string(at) + "): a binary file?";
        }
        at += length;
    }
    return "";
}

bool ReadSubmission(const std::string& path, std::string (&texts)[numGlslFiles],
                    std::string& refusal) {
    std::error_code error;
    const fs::path entry(path);
    // A path that does not exist also takes this branch; if its name fits, ReadBoundedFile then
    // refuses it as not a regular file.
    if (!fs::is_directory(entry, error)) {
        const std::string name = entry.filename().string();
        const int file = GlslFileOfName(name);
        if (file < 0) {
            refusal = name + " is none of the demo's GLSL files: name it ...-" +
                      std::string(glslFiles[0]) + " or ...-" + glslFiles[1];
            return false;
        }
        return ReadBoundedFile(entry, name, texts[file], refusal);
    }
    bool any = false;
    for (int file = 0; file < numGlslFiles; ++file) {
        const fs::path inside = entry / glslFiles[file];
        // symlink_status looks at the link itself, so a dangling link counts as present and is
        // refused below, instead of being passed over and the exercise's start graded in its
        // place.
        if (!fs::exists(fs::symlink_status(inside, error))) {
            continue;
        }
        any = true;
        // The first refusal ends the reading, when an earlier file may already have replaced its
        // text, so the texts are of use only when the result is true.
        if (!ReadBoundedFile(inside, glslFiles[file], texts[file], refusal)) {
            return false;
        }
    }
    // Without this a folder with no matching file would be graded as the unchanged start.
    if (!any) {
        refusal = "the folder holds neither " + std::string(glslFiles[0]) + " nor " + glslFiles[1];
    }
    return any;
}
