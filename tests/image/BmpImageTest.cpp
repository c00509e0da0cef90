// BmpImage::ReadBmp on files the tests write themselves: what is accepted, what is refused,
// the buffer it gives and the message it prints.
#include "image/BmpImage.h"

#include <gtest/gtest.h>
#include <sys/resource.h>  // setrlimit, to make an allocation fail
#include <sys/stat.h>      // mkfifo, mkdir: files that are not regular files

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "support/CaptureOutput.h"
#include "support/CraftedBmp.h"
#include "support/FifoWriterStandIn.h"

using namespace std::string_literals;

namespace {

// A BMP file: the crafted header with filler bytes 0x5A, then pixelData as given.
std::string BmpFile(const BmpFields& f, const std::string& pixelData) {
    return BmpHeader(f, '\x5A') + pixelData;
}

BmpFields Sized(int width, int height) {
    return SizedBmpFields(width, height);
}

// Channel k (0 blue, 1 green, 2 red) of the pixel at (row, column) in the test pattern.
char PatternByte(int row, int column, int k) {
    return static_cast<char>((row * 16 + column * 3 + k + 1) & 0xFF);
}

// The pixel rows of a file: the pattern as blue, green, red, and `pad` in every padding byte.
std::string FileRows(int width, int height, char pad = '\xEE') {
    std::string bytes;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            for (int k = 0; k < 3; ++k) {
                bytes += PatternByte(row, column, k);
            }
        }
        while (bytes.size() % 4 != 0) {
            bytes += pad;
        }
    }
    return bytes;
}

// The buffer that FileRows must give: the same rows as red, green, blue, padded with zeros.
std::string BufferRows(int width, int height) {
    std::string bytes;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            for (int k = 2; k >= 0; --k) {
                bytes += PatternByte(row, column, k);
            }
        }
        while (bytes.size() % 4 != 0) {
            bytes += '\0';
        }
    }
    return bytes;
}

void WriteFile(const char* name, const std::string& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr) << name;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fclose(file), 0);
}

struct ReadCase {
    const char* name;
    std::string file;  // the bytes of case.bmp
    int width;         // expected width and height (0 after a failure)
    int height;
    std::string pixels;  // the expected buffer (empty after a failure)
};

// Reads `c` into a fresh object and checks result, status, size, buffer and stderr.
void ExpectRead(const ReadCase& c, BmpStatus status, const std::string& message) {
    SCOPED_TRACE(c.name);
    WriteFile("case.bmp", c.file);
    BmpImage image;
    bool ok = false;
    const CapturedOutput output = CaptureOutput([&] { ok = image.ReadBmp("case.bmp"); });
    EXPECT_EQ(ok, status == Ok);
    EXPECT_EQ(image.status, status);
    EXPECT_EQ(output.err, message);
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    if (c.pixels.empty()) {
        EXPECT_EQ(image.pixels, nullptr);
    } else if (image.pixels != nullptr) {
        const std::string buffer(reinterpret_cast<const char*>(image.pixels), c.pixels.size());
        EXPECT_EQ(buffer, c.pixels);
    } else {
        ADD_FAILURE() << "no buffer";
    }
}

std::string ShortenedBy(const std::string& bytes, size_t count) {
    return bytes.substr(0, bytes.size() - count);
}

}  // namespace

TEST(ReadBmp, AcceptedFilesGiveRgbRowsWithZeroPadding) {
    BmpFields shortHeader;  // no compression field: the pixels follow byte 30
    shortHeader.headerSize = 12;
    shortHeader.dataOffset = 30;
    BmpFields header39 = shortHeader;
    header39.headerSize = 39;
    BmpFields negativeHeader = shortHeader;
    negativeHeader.headerSize = -40;
    BmpFields offsetBelow30 = shortHeader;
    offsetBelow30.dataOffset = 10;
    BmpFields shortHeaderSkipping = shortHeader;
    shortHeaderSkipping.dataOffset = 40;
    BmpFields oneByteSkipped = shortHeader;
    oneByteSkipped.dataOffset = 31;
    BmpFields offset34;
    offset34.dataOffset = 34;
    BmpFields offsetBelow34;
    offsetBelow34.dataOffset = 31;
    BmpFields offsetSkipping;
    offsetSkipping.dataOffset = 81;  // 27 bytes of palette and masks beyond a 54-byte header
    // The bytes the short headers would take for a compression field if it were read.
    const std::string pixel = "\x01\x02\x03\x00"s;
    const std::string rgb = "\x03\x02\x01\x00"s;

    const ReadCase cases[] = {
        {"1 x 1", BmpFile({}, "\x10\x20\x30\xEE"s), 1, 1, "\x30\x20\x10\x00"s},
        {"2 x 2, bottom row first",
         BmpFile(Sized(2, 2), "\x01\x02\x03\x04\x05\x06\xAA\xBB\x07\x08\x09\x0A\x0B\x0C\xCC\xDD"s),
         2, 2, "\x03\x02\x01\x06\x05\x04\x00\x00\x09\x08\x07\x0C\x0B\x0A\x00\x00"s},
        {"width 1: 3 padding bytes", BmpFile(Sized(1, 3), FileRows(1, 3)), 1, 3, BufferRows(1, 3)},
        {"width 2: 2 padding bytes", BmpFile(Sized(2, 3), FileRows(2, 3)), 2, 3, BufferRows(2, 3)},
        {"width 3: 1 padding byte", BmpFile(Sized(3, 3), FileRows(3, 3)), 3, 3, BufferRows(3, 3)},
        {"width 4: no padding", BmpFile(Sized(4, 3), FileRows(4, 3)), 4, 3, BufferRows(4, 3)},
        {"width 5: 1 padding byte", BmpFile(Sized(5, 2), FileRows(5, 2, '\xFF')), 5, 2,
         BufferRows(5, 2)},
        {"header size 12", BmpFile(shortHeader, pixel), 1, 1, rgb},
        {"header size 39", BmpFile(header39, pixel), 1, 1, rgb},
        {"negative header size", BmpFile(negativeHeader, pixel), 1, 1, rgb},
        {"offset below 30", BmpFile(offsetBelow30, pixel), 1, 1, rgb},
        {"header size 12, offset 40", BmpFile(shortHeaderSkipping, pixel), 1, 1, rgb},
        {"header size 12, offset 31", BmpFile(oneByteSkipped, pixel), 1, 1, rgb},
        {"offset 34", BmpFile(offset34, pixel), 1, 1, rgb},
        {"offset below 34", BmpFile(offsetBelow34, pixel), 1, 1, rgb},
        {"offset beyond the header", BmpFile(offsetSkipping, pixel), 1, 1, rgb},
        {"bytes after the pixel data", BmpFile(Sized(2, 2), FileRows(2, 2) + "trailing bytes"), 2,
         2, BufferRows(2, 2)},
        {"width 100000", BmpFile(Sized(100000, 2), FileRows(100000, 2)), 100000, 2,
         BufferRows(100000, 2)},
        {"height 100000", BmpFile(Sized(1, 100000), FileRows(1, 100000)), 1, 100000,
         BufferRows(1, 100000)},
    };
    for (const ReadCase& c : cases) {
        ExpectRead(c, Ok, "");
    }
}

TEST(ReadBmp, FilesOfAnotherKindAreUnsupported) {
    const std::string valid = BmpFile({}, "\x10\x20\x30\x00"s);
    BmpFields wrongSignature;
    wrongSignature.signature = "MB";
    BmpFields secondLetterWrong;
    secondLetterWrong.signature = "BA";
    BmpFields topDown = Sized(1, -1);
    BmpFields eightBits;
    eightBits.bitsPerPixel = 8;
    BmpFields thirtyTwoBits;
    thirtyTwoBits.bitsPerPixel = 32;
    BmpFields twentyFourInTheLowByte;  // the field is 16 bits wide, not one byte
    twentyFourInTheLowByte.bitsPerPixel = 0x0118;
    BmpFields rle;
    rle.compression = 1;
    BmpFields compressionInTheHighHalf;  // the field is 32 bits wide
    compressionInTheHighHalf.compression = 0x00010000;
    BmpFields offsetPastTheEnd;  // skipping would run 4 GB beyond the end of the file
    offsetPastTheEnd.dataOffset = 0xFFFFFFFF;
    offsetPastTheEnd.fillToOffset = false;

    const ReadCase cases[] = {
        {"empty file", "", 0, 0, ""},
        {"signature MB", BmpFile(wrongSignature, "\x10\x20\x30\x00"s), 0, 0, ""},
        {"signature BA", BmpFile(secondLetterWrong, "\x10\x20\x30\x00"s), 0, 0, ""},
        {"top-down rows (negative height)", BmpFile(topDown, "\x10\x20\x30\x00"s), 0, 0, ""},
        {"8 bits per pixel", BmpFile(eightBits, "\x10\x20\x30\x00"s), 0, 0, ""},
        {"32 bits per pixel", BmpFile(thirtyTwoBits, "\x10\x20\x30\x00"s), 0, 0, ""},
        {"bits per pixel 0x0118", BmpFile(twentyFourInTheLowByte, "\x10\x20\x30\x00"s), 0, 0, ""},
        {"RLE compression", BmpFile(rle, "\x10\x20\x30\x00"s), 0, 0, ""},
        {"compression 0x00010000", BmpFile(compressionInTheHighHalf, "\x10\x20\x30\x00"s), 0, 0,
         ""},
        {"width 0", BmpFile(Sized(0, 1), ""), 0, 0, ""},
        {"width -1", BmpFile(Sized(-1, 1), FileRows(1, 1)), 0, 0, ""},
        {"width 100001", BmpFile(Sized(100001, 1), FileRows(100001, 1)), 0, 0, ""},
        {"height 0", BmpFile(Sized(1, 0), ""), 0, 0, ""},
        {"height 100001", BmpFile(Sized(1, 100001), FileRows(1, 100001)), 0, 0, ""},
        {"header cut inside the width", valid.substr(0, 20), 0, 0, ""},
        {"header cut inside the compression", valid.substr(0, 32), 0, 0, ""},
        {"end met while skipping to the pixel data", valid.substr(0, 40), 0, 0, ""},
        {"pixel data offset 4 GB away", BmpFile(offsetPastTheEnd, "\x10\x20\x30\x00"s), 0, 0, ""},
    };
    for (const ReadCase& c : cases) {
        ExpectRead(c, Unsupported, "Not a valid 24-bit, BI_RGB, bitmap file: case.bmp.\n");
    }
}

TEST(ReadBmp, FilesEndingInsideThePixelRowsAreTruncated) {
    const ReadCase cases[] = {
        {"no pixel data", BmpFile(Sized(2, 2), ""), 0, 0, ""},
        {"last row without its padding", BmpFile(Sized(1, 2), ShortenedBy(FileRows(1, 2), 3)), 0, 0,
         ""},
        {"one padding byte missing", BmpFile(Sized(3, 2), ShortenedBy(FileRows(3, 2), 1)), 0, 0,
         ""},
        {"a row missing", BmpFile(Sized(4, 3), FileRows(4, 2)), 0, 0, ""},
        {"100000 x 100000 claimed, 100 bytes held",
         BmpFile(Sized(100000, 100000), std::string(100, '\x42')), 0, 0, ""},
    };
    for (const ReadCase& c : cases) {
        ExpectRead(c, Truncated, "Premature end of file: case.bmp.\n");
    }
}

// Only a regular file is read. A named pipe would make the open wait for a writer for good,
// and a directory or a device is no image; each is reported as a file that cannot be opened,
// and the image held before is gone.
TEST(ReadBmp, AnythingButARegularFileCannotBeOpened) {
    WriteFile("held.bmp", BmpFile(Sized(2, 2), FileRows(2, 2)));
    std::remove("fifo.bmp");
    ASSERT_EQ(mkfifo("fifo.bmp", 0600), 0);
    const bool haveDirectory = mkdir("directory.bmp", 0700) == 0 || errno == EEXIST;
    ASSERT_TRUE(haveDirectory);
    const FifoWriterStandIn writer("fifo.bmp");

    for (const char* name : {"missing.bmp", "fifo.bmp", "directory.bmp", "/dev/null"}) {
        SCOPED_TRACE(name);
        BmpImage image;
        ASSERT_TRUE(image.ReadBmp("held.bmp"));
        ASSERT_NE(image.pixels, nullptr);

        bool ok = true;
        const CapturedOutput output = CaptureOutput([&] { ok = image.ReadBmp(name); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(image.status, CannotOpen);
        EXPECT_EQ(output.err, "Unable to open file: "s + name + "\n");
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
    EXPECT_EQ(writer.WriteEndsOpened(), 0) << "the open of the pipe waited for a writer";
    std::remove("fifo.bmp");
}

TEST(ReadBmp, OneObjectReadsSeveralFilesInTurn) {
    WriteFile("a.bmp", BmpFile(Sized(2, 2), FileRows(2, 2)));
    WriteFile("b.bmp", BmpFile(Sized(3, 1), "\x01\x02\x03\x04\x05\x06\x07\x08\x09\xAA\xBB\xCC"s));
    WriteFile("bad.bmp", BmpFile(Sized(3, -1), FileRows(3, 1)));

    BmpImage image;
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.status, Ok);
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<BmpStatus>, std::int32_t>))
        << "the status is a signed 32-bit integer";

    ASSERT_TRUE(image.ReadBmp("a.bmp"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.pixels), 16), BufferRows(2, 2));

    ASSERT_TRUE(image.ReadBmp("b.bmp"));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.pixels), 12),
              "\x03\x02\x01\x06\x05\x04\x09\x08\x07\x00\x00\x00"s);

    const CapturedOutput output = CaptureOutput([&] { EXPECT_FALSE(image.ReadBmp("bad.bmp")); });
    EXPECT_EQ(output.err, "Not a valid 24-bit, BI_RGB, bitmap file: bad.bmp.\n");
    EXPECT_EQ(image.status, Unsupported);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);

    ASSERT_TRUE(image.ReadBmp("a.bmp"));
    EXPECT_EQ(image.status, Ok);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.pixels), 16), BufferRows(2, 2));
}

#if defined(__SANITIZE_ADDRESS__)
#define PHONG_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PHONG_TEST_UNDER_ASAN 1
#endif
#endif

// The file really holds every row (a sparse file: no disk space), so only the allocation
// can fail; an address-space limit makes it fail on any machine.
TEST(ReadBmp, BufferThatCannotBeAllocatedIsOutOfMemory) {
#ifdef PHONG_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#else
    const std::int32_t width = 90000;
    const std::int32_t height = 100000;
    const std::string header = BmpFile(Sized(width, height), "");
    const long rowSize = 270000;  // 3 * 90000, already a multiple of 4
    {
        std::FILE* file = std::fopen("huge.bmp", "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(header.data(), 1, header.size(), file), header.size());
        const long lastByte = static_cast<long>(header.size()) + rowSize * height - 1;
        ASSERT_EQ(std::fseek(file, lastByte, SEEK_SET), 0);
        ASSERT_NE(std::fputc(0, file), EOF);
        ASSERT_EQ(std::fclose(file), 0);
    }

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    const rlim_t fourGigabytes = rlim_t{4} << 30;
    if (limited.rlim_cur == RLIM_INFINITY || limited.rlim_cur > fourGigabytes) {
        limited.rlim_cur = fourGigabytes;
    }
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    BmpImage image;
    bool ok = true;
    const CapturedOutput output = CaptureOutput([&] { ok = image.ReadBmp("huge.bmp"); });
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    std::remove("huge.bmp");

    EXPECT_FALSE(ok);
    EXPECT_EQ(image.status, OutOfMemory);
    EXPECT_EQ(output.err, "Unable to allocate memory for 100000 x 90000 buffer.\n");
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
#endif
}
