// The BMP reader: reads the header fields it needs byte by byte, then the pixel rows.
#include "image/BmpImage.h"

#include <unistd.h>  // close

#include <cstddef>
#include <cstdint>
#include <cstdio>  // also fdopen and getc_unlocked (POSIX)
#include <limits>
#include <new>  // std::nothrow

#include "common/RegularFile.h"

namespace {

constexpr int kMaxSide = 100000;              // largest accepted width and height
constexpr int kBitsPerPixel = 24;             // the only accepted pixel format
constexpr std::int32_t kInfoHeaderSize = 40;  // smallest header that has a compression field
constexpr std::uint32_t kBytesBeforeCompression = 30;  // signature to bits per pixel
constexpr std::uint32_t kCompressionSize = 4;
constexpr std::uint32_t kNoCompression = 0;  // BI_RGB
constexpr int kBytesPerPixel = 3;

// Reads a file one byte at a time through stdio's buffer, little-endian for wider values,
// and remembers whether any read found no byte. getc_unlocked, because fgetc takes the
// stream's lock for every byte, which made a texture read cost over a hundred times reading
// its bytes at once; the stream is ReadBmp's own and never shared between threads.
class ByteReader {
  public:
    explicit ByteReader(std::FILE* file) : file_(file) {}

    unsigned char Byte() {
        const int c = getc_unlocked(file_);
        if (c == EOF) {
            endMet_ = true;
            return 0;
        }
        return static_cast<unsigned char>(c);
    }
    std::uint16_t U16() {
        const unsigned low = Byte();
        const unsigned high = Byte();
        return static_cast<std::uint16_t>(low | high << 8);
    }
    std::uint32_t U32() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= static_cast<std::uint32_t>(Byte()) << shift;
        }
        return value;
    }
    std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
    // Discards count bytes. The offset of the pixel data can be up to 4 GB: stopping at the
    // end of the file keeps a bogus offset from costing billions of empty reads.
    void Skip(std::uint32_t count) {
        for (std::uint32_t i = 0; i < count && !endMet_; ++i) {
            Byte();
        }
    }
    bool EndMet() const { return endMet_; }

  private:
    std::FILE* file_;
    bool endMet_ = false;
};

// Closes the file on every way out of ReadBmp.
class FileCloser {
  public:
    explicit FileCloser(std::FILE* file) : file_(file) {}
    ~FileCloser() { std::fclose(file_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

  private:
    std::FILE* file_;
};

// Reads the header up to the pixel data; true when the file is of the supported kind.
bool ReadHeader(ByteReader& in, int& width, int& height) {
    const unsigned char b = in.Byte();
    const unsigned char m = in.Byte();
    if (b != 'B' || m != 'M') {
        return false;
    }
    in.Skip(8);  // file size, two reserved words
    const std::uint32_t dataOffset = in.U32();
    const std::int32_t headerSize = in.S32();
    width = in.S32();
    height = in.S32();
    in.Skip(2);  // colour planes
    const std::uint16_t bitsPerPixel = in.U16();
    std::uint32_t consumed = kBytesBeforeCompression;
    std::uint32_t compression = kNoCompression;  // older, shorter headers have no such field
    if (headerSize >= kInfoHeaderSize) {
        compression = in.U32();
        consumed += kCompressionSize;
    }
    // The rest of the header, colour masks and palette; an offset inside the fields already
    // read is ignored and the pixels follow at once.
    if (dataOffset > consumed) {
        in.Skip(dataOffset - consumed);
    }
    return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide &&
           bitsPerPixel == kBitsPerPixel && compression == kNoCompression && !in.EndMet();
}

// Opens a regular file (common/RegularFile.h) for buffered binary reading and tells its size;
// null for anything else.
std::FILE* OpenRegularBinaryFile(const char* filename, std::uint64_t& size) {
    const int fd = OpenRegularFile(filename, size);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

// Bytes from the current position to the end of a file of `fileSize` bytes, or the largest
// value when the position cannot be told (the reads then find the end themselves).
std::uint64_t BytesLeft(std::FILE* file, std::uint64_t fileSize) {
    const long here = std::ftell(file);
    if (here < 0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    const auto position = static_cast<std::uint64_t>(here);
    return position < fileSize ? fileSize - position : 0;
}

}  // namespace

BmpImage::~BmpImage() {
    Release();
}

void BmpImage::Release() {
    delete[] pixels;
    pixels = nullptr;
    width = 0;
    height = 0;
}

bool BmpImage::ReadBmp(const char* filename) {
    Release();
    status = Ok;

    std::uint64_t fileSize = 0;
    std::FILE* file = OpenRegularBinaryFile(filename, fileSize);
    if (file == nullptr) {
        std::fprintf(stderr, "Unable to open file: %s\n", filename);
        status = CannotOpen;
        return false;
    }
    FileCloser closer(file);
    ByteReader in(file);

    if (!ReadHeader(in, width, height)) {
        Release();
        status = Unsupported;
        std::fprintf(stderr, "Not a valid 24-bit, BI_RGB, bitmap file: %s.\n", filename);
        return false;
    }

    // Up to 3 * 10^10 bytes at the size limits: the product needs 64 bits.
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(kBytesPerPixel) * width;
    const std::uint64_t rowSize = (pixelBytes + 3) & ~std::uint64_t{3};
    const int padding = static_cast<int>(rowSize - pixelBytes);
    const std::uint64_t bufferSize = rowSize * static_cast<std::uint64_t>(height);

    // A file that is shorter than the rows it claims can only end inside them. Saying so
    // before allocating keeps a small file with a huge claim from failing for lack of memory
    // (or from reserving gigabytes) when the real fault is that the file is cut short.
    const bool tooShort = BytesLeft(file, fileSize) < bufferSize;

    if (!tooShort) {
        // Not zero-filled: pages the rows never reach cost nothing.
        if (bufferSize == static_cast<std::size_t>(bufferSize)) {
            pixels = new (std::nothrow) unsigned char[static_cast<std::size_t>(bufferSize)];
        }
        if (pixels == nullptr) {
            std::fprintf(stderr, "Unable to allocate memory for %ld x %ld buffer.\n",
                         static_cast<long>(height), static_cast<long>(width));
            Release();
            status = OutOfMemory;
            return false;
        }
        // The loops stop at the first read that finds no byte: a header may claim far more
        // rows than the file holds (and a stream may not tell its length), and walking every
        // claimed row past the end would fill gigabytes that are thrown away at once.
        unsigned char* out = pixels;
        for (int row = 0; row < height && !in.EndMet(); ++row) {
            for (int column = 0; column < width && !in.EndMet(); ++column) {
                const unsigned char blue = in.Byte();
                const unsigned char green = in.Byte();
                const unsigned char red = in.Byte();
                out[0] = red;
                out[1] = green;
                out[2] = blue;
                out += kBytesPerPixel;
            }
            // The file's padding bytes are read past; the buffer always holds zeros there.
            for (int pad = 0; pad < padding && !in.EndMet(); ++pad) {
                in.Byte();
                *out++ = 0;
            }
        }
    }

    if (tooShort || in.EndMet()) {
        std::fprintf(stderr, "Premature end of file: %s.\n", filename);
        Release();
        status = Truncated;
        return false;
    }
    status = Ok;
    return true;
}
