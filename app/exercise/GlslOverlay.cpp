// The overlay of an exercise's code blocks on the demo's GLSL files.
#include "app/exercise/GlslOverlay.h"

#include <set>
#include <vector>

#include "shader/GlslBlockLine.h"

namespace {

// The delimiter lines are kept with the body so that ReplaceBlock can insert the text as it
// stands. The line number is kept for faults found only after reading, such as a name the demo
// lacks.
struct Block {
    std::string name;
    int line = 0;      // of its "#beginglsl" line, from 1
    std::string text;  // from its "#beginglsl" line to its "#endglsl" line, both included
};

// The lines of `text`, each with its line break, the last one maybe without.
std::vector<std::string> LinesOf(const std::string& text) {
    // Joined again, the lines give the text exactly: "a\nb" becomes "a\n" and "b", and "a\n"
    // becomes one line, with no empty one after it. An empty text gives no lines, so no line
    // returned is ever empty.
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(begin, next - begin));
        begin = next;
    }
    return lines;
}

// The blocks of the overlay; false, with the message, at its first fault.
bool ReadBlocks(const std::string& overlayName, const std::string& overlay,
                std::vector<Block>& blocks, std::string& message) {
    const std::vector<std::string> lines = LinesOf(overlay);
    // Returns false in every case, so that a caller can set the message and leave in one
    // statement.
    auto fault = [&](int line, const std::string& what) {
        message = overlayName + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    bool open = false;
    std::set<std::string> names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::vector<std::string> words = GlslBlockLine::Words(lines[i], 3);
        switch (GlslBlockLine::KindOf(words)) {
            case GlslBlockLine::Kind::Begin:
                // While `open` is true, blocks.back() is the block being read. The test comes
                // before the new block is pushed, so the message names the outer one.
                if (open) {
                    return fault(line, "a #beginglsl line inside block " + blocks.back().name +
                                           ", which has no #endglsl before it");
                }
                if (words.size() < 3) {
                    return fault(line, "a #beginglsl line needs a type and a block name");
                }
                // Without this the second block would silently take the place of the first when
                // both are laid.
                if (!names.insert(words[2]).second) {
                    return fault(line, "block " + words[2] + " is given twice");
                }
                blocks.push_back({words[2], line, lines[i]});
                open = true;
                break;
            case GlslBlockLine::Kind::End:
                if (!open) {
                    return fault(line, "an #endglsl line with no block open");
                }
                blocks.back().text += lines[i];
                open = false;
                break;
            case GlslBlockLine::Kind::Text:
                if (open) {
                    blocks.back().text += lines[i];
                }
                break;
        }
    }
    // The fault is reported at the block's opening line, since the end of the file would not show
    // which block was left open.
    if (open) {
        return fault(blocks.back().line, "block " + blocks.back().name + " has no #endglsl");
    }
    return true;
}

// Puts `block` in place of the block of its name in `text`; false when `text` has none.
bool ReplaceBlock(std::string& text, const Block& block) {
    const std::vector<std::string> lines = LinesOf(text);
    std::string result;
    bool replaced = false;
    bool inside = false;
    for (const std::string& line : lines) {
        const std::vector<std::string> words = GlslBlockLine::Words(line, 3);
        const GlslBlockLine::Kind kind = GlslBlockLine::KindOf(words);
        // With `replaced` in the test, the first block of the name is exchanged and a later one of
        // the same name is copied like other text.
        if (!inside && kind == GlslBlockLine::Kind::Begin && words.size() >= 3 &&
            words[2] == block.name && !replaced) {
            inside = true;
            // The old opening line is dropped along with the old body, because block.text brings
            // its own delimiter lines.
            continue;
        }
        if (inside) {
            if (kind == GlslBlockLine::Kind::End) {
                inside = false;
                replaced = true;
                result += block.text;
                // An overlay may end in "#endglsl" without a line break. If the replaced end line
                // had one, it is added here, or the demo's next line would be joined to
                // "#endglsl". If the demo's file ended there without a break, none is added.
                if (!block.text.empty() && block.text.back() != '\n' && line.back() == '\n') {
                    result += '\n';
                }
            }
            continue;
        }
        result += line;
    }
    // A block in `text` that is opened but never closed leaves `replaced` false. The shortened
    // result is then thrown away and the block counts as not found.
    if (replaced) {
        text = result;
    }
    return replaced;
}

}  // namespace

bool LayGlslOverlay(const std::string& overlayName, const std::string& overlay,
                    std::string (&texts)[numGlslFiles], std::string& message) {
    std::vector<Block> blocks;
    if (!ReadBlocks(overlayName, overlay, blocks, message)) {
        return false;
    }
    // Blocks are laid on copies, because a later block may fail after earlier ones have already
    // been laid.
    std::string laid[numGlslFiles];
    for (int i = 0; i < numGlslFiles; ++i) {
        laid[i] = texts[i];
    }
    for (const Block& block : blocks) {
        bool found = false;
        // The search stops at the first file that has the name, so a block of the same name in the
        // second file stays as it is.
        for (int i = 0; i < numGlslFiles && !found; ++i) {
            found = ReplaceBlock(laid[i], block);
        }
        if (!found) {
            // The message lists the two files by index, so it has to change along with
            // numGlslFiles.
            message = overlayName + ":" + std::to_string(block.line) + ": no block " + block.name +
                      " in " + glslFiles[0] + " or " + glslFiles[1] + " to take the place of";
            return false;
        }
    }
    for (int i = 0; i < numGlslFiles; ++i) {
        texts[i] = laid[i];
    }
    return true;
}
