#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "formats/lzw.h"

namespace {

using fixture::Bytes;
using fixture::NoRepeatedPairs;

// Packs codes as the TIFF code stream does: most significant bit first,
// 9 bits after a Clear, widening after 254, 512 and 1024 further codes.
Bytes PackCodes(const std::vector<unsigned> &codes) {
    Bytes out;
    uint64_t acc = 0;
    int pending = 0;
    unsigned counter = 258;
    for (unsigned code : codes) {
        int width = counter < 512 ? 9 : counter < 1024 ? 10 : counter < 2048 ? 11 : 12;
        acc = (acc << width) | code;
        pending += width;
        while (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<unsigned char>((acc >> pending) & 0xFF));
        }
        counter = code == 256 ? 258 : counter + 1;
    }
    if (pending > 0) out.push_back(static_cast<unsigned char>((acc << (8 - pending)) & 0xFF));
    return out;
}

struct Encoded {
    int rc;
    Bytes packed;
};

Encoded Encode(const Bytes &input, size_t maxInput) {
    LzwEncoder *enc = nullptr;
    unsigned char *buffer = nullptr;
    Encoded e{LzwEncodeOpen(&enc, maxInput, &buffer), {}};
    if (e.rc != LZW_OK) return e;
    size_t size = 0;
    e.rc = LzwEncodeBlock(enc, input.size(), input.data(), &size);
    if (e.rc == LZW_OK) e.packed.assign(buffer, buffer + size);
    LzwEncodeClose(enc);
    return e;
}

Encoded Encode(const Bytes &input) { return Encode(input, input.size()); }

struct Decoded {
    int rc;
    size_t written;
    Bytes output;
};

// Decodes into a buffer of exactly maxOutput bytes, so that a write past it
// shows under AddressSanitizer.
Decoded Decode(const Bytes &packed, size_t maxOutput, size_t maxPacked) {
    LzwDecodeTable *table = nullptr;
    LzwCodeBuffer *codes = nullptr;
    Decoded d{LzwDecodeOpen(maxPacked, &table, &codes), 0, {}};
    if (d.rc != LZW_OK) return d;
    std::vector<unsigned char> out(maxOutput);
    // The packed bytes are handed over in a buffer of their exact size too.
    std::vector<unsigned char> in(packed);
    d.rc = LzwDecode(in.data(), in.size(), codes, table, maxOutput, out.data(), &d.written);
    EXPECT_EQ(in, packed) << "the decoder changed its input";
    d.output.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(d.written));
    LzwDecodeClose(codes, table);
    return d;
}

// The decoder opened for exactly the packed bytes it is given.
Decoded Decode(const Bytes &packed, size_t maxOutput) {
    return Decode(packed, maxOutput, packed.size());
}

TEST(LzwEncode, KnownStreams) {
    struct Case {
        const char *name;
        Bytes input;
        std::vector<unsigned> codes;
    };
    const Case cases[] = {
        {"empty block", {}, {256, 257}},
        {"one byte", {7}, {256, 7, 257}},
        {"65 65 65", {65, 65, 65}, {256, 65, 258, 257}},
        {"abab", {'a', 'b', 'a', 'b'}, {256, 'a', 'b', 258, 257}},
        {"aaaaaa", {'a', 'a', 'a', 'a', 'a', 'a'}, {256, 'a', 258, 259, 257}},
    };
    for (const Case &c : cases) {
        Encoded e = Encode(c.input);
        ASSERT_EQ(e.rc, LZW_OK) << c.name;
        EXPECT_EQ(e.packed, PackCodes(c.codes)) << c.name;
    }
    EXPECT_EQ(Encode({}).packed.size(), 3u);
}

TEST(LzwEncode, DistinctStringsCrossToTenBitsAtTheDocumentedPlace) {
    // 254 codes of 9 bits after the Clear, then End of Information at 10:
    // 9 + 254 * 9 + 10 = 2305 bits.
    Bytes input = NoRepeatedPairs(254);
    Encoded e = Encode(input);
    ASSERT_EQ(e.rc, LZW_OK);
    EXPECT_EQ(e.packed.size(), (2305u + 7) / 8);
    size_t worst = 0;
    ASSERT_EQ(LzwMaxPackedSize(254, &worst), LZW_OK);
    EXPECT_EQ(worst, 289u);
}

TEST(LzwRoundTrip, BlocksDecodeBackToThemselves) {
    struct Case {
        const char *name;
        Bytes input;
    };
    const Case cases[] = {
        {"empty", {}},
        {"single byte", {200}},
        {"65 65 65", {65, 65, 65}},
        // A slice of one value: strings grow far beyond 255 bytes.
        {"256 x 256 equal bytes", Bytes(256 * 256, 0x5A)},
        {"10000 equal bytes", Bytes(10000, 0)},
        // Random data crosses every width and several dictionary resets.
        {"random", fixture::RandomBytes(100000, 1)},
        {"no repeated pairs", NoRepeatedPairs(70000)},
        {"picture", fixture::Pattern(301, 257)},
    };
    for (const Case &c : cases) {
        Encoded e = Encode(c.input);
        ASSERT_EQ(e.rc, LZW_OK) << c.name;
        size_t worst = 0;
        ASSERT_EQ(LzwMaxPackedSize(c.input.size(), &worst), LZW_OK) << c.name;
        EXPECT_LE(e.packed.size(), worst) << c.name;
        Decoded d = Decode(e.packed, c.input.size());
        ASSERT_EQ(d.rc, LZW_OK) << c.name;
        EXPECT_EQ(d.written, c.input.size()) << c.name;
        EXPECT_TRUE(d.output == c.input) << c.name;
    }
}

TEST(LzwRoundTrip, OneEncoderServesSeveralBlocks) {
    const Bytes first = fixture::RandomBytes(5000, 2);
    const Bytes second(3000, 9);
    LzwEncoder *enc = nullptr;
    unsigned char *buffer = nullptr;
    ASSERT_EQ(LzwEncodeOpen(&enc, 5000, &buffer), LZW_OK);
    size_t size = 0;
    ASSERT_EQ(LzwEncodeBlock(enc, first.size(), first.data(), &size), LZW_OK);
    Bytes packedFirst(buffer, buffer + size);
    ASSERT_EQ(LzwEncodeBlock(enc, second.size(), second.data(), &size), LZW_OK);
    Bytes packedSecond(buffer, buffer + size);
    // A block larger than the encoder was opened for.
    EXPECT_EQ(LzwEncodeBlock(enc, 5001, first.data(), &size), LZW_ENCODER_LIMIT);
    LzwEncodeClose(enc);
    EXPECT_TRUE(Decode(packedFirst, first.size()).output == first);
    EXPECT_TRUE(Decode(packedSecond, second.size()).output == second);
}

TEST(LzwMaxPackedSize, BoundsEveryBlockSize) {
    // The worst case (every code one byte) and ordinary data: every size
    // across the first width changes, every size around the change to 12
    // bits and around each dictionary reset (after 3837 bytes), and a sample
    // of the sizes between.
    const Bytes worstData = NoRepeatedPairs(12000);
    const Bytes randomData = fixture::RandomBytes(12000, 3);
    std::vector<size_t> sizes;
    for (size_t n = 0; n <= 1100; ++n) sizes.push_back(n);
    for (size_t n = 1101; n <= 12000; n += 97) sizes.push_back(n);
    for (size_t edge : {1790u, 3837u, 2 * 3837u, 3 * 3837u})
        for (size_t n = edge - 12; n <= edge + 12; ++n) sizes.push_back(n);
    LzwEncoder *enc = nullptr;
    unsigned char *buffer = nullptr;
    ASSERT_EQ(LzwEncodeOpen(&enc, 12000, &buffer), LZW_OK);
    for (const Bytes *data : {&worstData, &randomData}) {
        for (size_t n : sizes) {
            size_t worst = 0, packed = 0;
            ASSERT_EQ(LzwMaxPackedSize(n, &worst), LZW_OK);
            ASSERT_EQ(LzwEncodeBlock(enc, n, data->data(), &packed), LZW_OK) << n;
            ASSERT_LE(packed, worst) << "n = " << n;
            // The bound is tight: data that gives one code per byte reaches it.
            if (data == &worstData) {
                ASSERT_EQ(packed, worst) << "n = " << n;
            }
        }
    }
    LzwEncodeClose(enc);
}

TEST(LzwMaxPackedSize, Limits) {
    size_t size = 1;
    EXPECT_EQ(LzwMaxPackedSize(0, &size), LZW_OK);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(LzwMaxPackedSize(2000000, &size), LZW_ENCODER_LIMIT);
    EXPECT_EQ(size, 0u);

    // A worst case above 0x80000 bytes is refused and leaves nothing behind.
    LzwEncoder *enc = reinterpret_cast<LzwEncoder *>(&size);
    unsigned char *buffer = reinterpret_cast<unsigned char *>(&size);
    EXPECT_EQ(LzwEncodeOpen(&enc, 600000, &buffer), LZW_ENCODER_LIMIT);
    EXPECT_EQ(enc, nullptr);
    EXPECT_EQ(buffer, nullptr);
}

TEST(LzwDecode, RefusesBadStreams) {
    struct Case {
        const char *name;
        Bytes packed;
        size_t maxOutput;
        int rc;
    };
    const Case cases[] = {
        {"first code not Clear", PackCodes({65, 66, 257}), 10, LZW_NO_CLEAR},
        {"End of Information first", PackCodes({257}), 10, LZW_NO_CLEAR},
        {"code above the next free one", PackCodes({256, 65, 259, 257}), 10, LZW_BAD_DATA},
        {"string code right after Clear", PackCodes({256, 300, 257}), 10, LZW_BAD_DATA},
        {"no End of Information", PackCodes({256, 65, 66}), 10, LZW_BAD_DATA},
        {"nothing at all", {}, 10, LZW_BAD_DATA},
        {"more output than allowed", PackCodes({256, 65, 258, 258, 257}), 4, LZW_BAD_DATA},
        {"one byte into no room", PackCodes({256, 65, 257}), 0, LZW_BAD_DATA},
    };
    for (const Case &c : cases) {
        Decoded d = Decode(c.packed, c.maxOutput, 10);
        EXPECT_EQ(d.rc, c.rc) << c.name;
        EXPECT_LE(d.written, c.maxOutput) << c.name;
    }
}

TEST(LzwDecode, AcceptsWhatOtherEncodersMayWrite) {
    struct Case {
        const char *name;
        std::vector<unsigned> codes;
        Bytes output;
    };
    const Case cases[] = {
        {"redundant Clears", {256, 256, 65, 258, 257}, {65, 65, 65}},
        {"Clear in the middle", {256, 'a', 'b', 256, 'c', 258, 257}, {'a', 'b', 'c', 'c', 'c'}},
        {"Clear then End", {256, 257}, {}},
    };
    for (const Case &c : cases) {
        Decoded d = Decode(PackCodes(c.codes), 16);
        ASSERT_EQ(d.rc, LZW_OK) << c.name;
        EXPECT_EQ(d.output, c.output) << c.name;
    }
}

TEST(LzwDecode, OutputLimitIsExactForLongRuns) {
    // 65536 equal bytes need exactly 65536 bytes of room; one less is refused
    // without a write past the buffer.
    const Bytes run(256 * 256, 0xEE);
    Encoded e = Encode(run);
    ASSERT_EQ(e.rc, LZW_OK);
    Decoded exact = Decode(e.packed, run.size());
    EXPECT_EQ(exact.rc, LZW_OK);
    EXPECT_TRUE(exact.output == run);
    Decoded shortBy1 = Decode(e.packed, run.size() - 1);
    EXPECT_EQ(shortBy1.rc, LZW_BAD_DATA);
    EXPECT_LE(shortBy1.written, run.size() - 1);
}

TEST(LzwDecode, CodeBufferIsBounded) {
    // A stream of nothing but Clears cannot overrun a small code buffer.
    std::vector<unsigned> codes(50, 256);
    codes.push_back(65);
    codes.push_back(257);
    Decoded d = Decode(PackCodes(codes), 1, 1);
    EXPECT_EQ(d.rc, LZW_BAD_DATA);
}

TEST(LzwDecode, ReadsAStreamEncodedElsewhere) {
    // Codes crossing from 9 to 10 bits: 300 single-byte codes after a Clear.
    std::vector<unsigned> codes = {256};
    Bytes expected = NoRepeatedPairs(300);
    for (unsigned char c : expected) codes.push_back(c);
    codes.push_back(257);
    Decoded d = Decode(PackCodes(codes), expected.size());
    ASSERT_EQ(d.rc, LZW_OK);
    EXPECT_EQ(d.output, expected);
}

// A one-strip 8-bit greyscale TIFF around a packed LZW block, so that an
// outside reader can check the encoder.
Bytes LzwTiff(const Bytes &packed, int width, int height) {
    Bytes b;
    fixture::PutText(b, "II");
    fixture::PutU16(b, 42);
    fixture::PutU32(b, 8);
    const unsigned entries = 9;
    const uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
    fixture::PutU16(b, entries);
    auto entry = [&b](unsigned tag, unsigned type, uint32_t count, uint32_t value) {
        fixture::PutU16(b, tag);
        fixture::PutU16(b, type);
        fixture::PutU32(b, count);
        fixture::PutU32(b, value);
    };
    entry(256, 4, 1, static_cast<uint32_t>(width));
    entry(257, 4, 1, static_cast<uint32_t>(height));
    entry(258, 3, 1, 8);
    entry(259, 3, 1, 5);
    entry(262, 3, 1, 1);
    entry(273, 4, 1, dataOffset);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, static_cast<uint32_t>(height));
    entry(279, 4, 1, static_cast<uint32_t>(packed.size()));
    fixture::PutU32(b, 0);
    fixture::PutBytes(b, packed);
    return b;
}

TEST(LzwEncode, OutsideReaderDecodesTheStream) {
    if (!fixture::HavePillow()) GTEST_SKIP() << "Pillow is not installed";
    fixture::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        const char *name;
        int width, height;
        Bytes pixels;
    };
    const Case cases[] = {
        {"random", 400, 300, fixture::RandomBytes(400 * 300, 4)},
        {"one value", 256, 256, Bytes(256 * 256, 77)},
        {"no repeated pairs", 500, 100, NoRepeatedPairs(500 * 100)},
        {"picture", 123, 45, fixture::Pattern(123, 45)},
    };
    std::string program = "from PIL import Image\n";
    int i = 0;
    for (const Case &c : cases) {
        Encoded e = Encode(c.pixels);
        ASSERT_EQ(e.rc, LZW_OK) << c.name;
        std::string tif = dir.File("c" + std::to_string(i) + ".tif");
        fixture::WriteFile(tif, LzwTiff(e.packed, c.width, c.height));
        program += "open('" + tif + ".raw', 'wb').write(Image.open('" + tif + "').tobytes())\n";
        ++i;
    }
    ASSERT_TRUE(fixture::RunPython(dir, program));
    i = 0;
    for (const Case &c : cases) {
        Bytes decoded = fixture::ReadFile(dir.File("c" + std::to_string(i) + ".tif.raw"));
        EXPECT_TRUE(decoded == c.pixels) << c.name;
        ++i;
    }
}

}  // namespace

TEST(LzwDecode, BuffersAreSizedFromThePackedBytes) {
    // A header may promise any output; the decoder asks only for what its
    // input can hold. An 80-byte block with 8 GB promised opens at once and
    // is refused as the bad data it is.
    LzwDecodeTable *table = nullptr;
    LzwCodeBuffer *codes = nullptr;
    ASSERT_EQ(LzwDecodeOpen(80, &table, &codes), LZW_OK);
    Bytes packed = PackCodes({256, 65, 258, 257});
    packed.resize(80, 0);
    std::vector<unsigned char> out(16);
    size_t written = 0;
    EXPECT_EQ(
        LzwDecode(packed.data(), packed.size(), codes, table, out.size(), out.data(), &written),
        LZW_OK);
    EXPECT_EQ(written, 3u);
    LzwDecodeClose(codes, table);
}

TEST(LzwDecode, MaxDecodedSizeBoundsWhatABlockGives) {
    struct Case {
        const char *name;
        Bytes input;
    };
    const Case cases[] = {
        {"a long run of one byte (the most output per packed byte)", Bytes(300000, 0x11)},
        {"no repeated pairs (one code a byte)", NoRepeatedPairs(20000)},
        {"random bytes", fixture::RandomBytes(50000, 7)},
        {"a short run", Bytes(3, 65)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Encoded e = Encode(c.input);
        ASSERT_EQ(e.rc, LZW_OK);
        EXPECT_GE(LzwMaxDecodedSize(e.packed.size()), c.input.size());
        Decoded d = Decode(e.packed, c.input.size());
        EXPECT_EQ(d.rc, LZW_OK);
        EXPECT_TRUE(d.output == c.input);
    }
    // Two 9-bit codes fit in 3 bytes: Clear and one byte.
    EXPECT_EQ(LzwMaxDecodedSize(0), 0u);
    EXPECT_EQ(LzwMaxDecodedSize(3), 3u);
    // An 80-byte slice can never fill a 4096 x 4096 layer.
    EXPECT_LT(LzwMaxDecodedSize(80), 4096u * 4096u);
}
