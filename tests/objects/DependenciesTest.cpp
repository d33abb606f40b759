// Each of the seven libraries that the engine is built on, called once, with data that another program made or
// that a standard gives. A failure here points to the build of a dependency rather than to the engine.

#include <gmock/gmock.h>

#include "content/colour/ProfileTransforms.h"
#include "objects/filters/DecodeFilter.h"
#include "objects/security/Digests.h"
#include "platform/Text.h"
#include "support/JpegXr.h"
#include "support/ScratchFolder.h"

namespace PDF {
namespace {

using DOM::Tools::DecodeFilter;
using testing::Each;
using testing::ElementsAre;
using testing::Optional;

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (size_t index = 0; index + 1 < hex.size(); index += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(index, 2)), nullptr, 16)));
    }
    return bytes;
}

template <size_t size>
std::string ToHex(const std::array<uint8_t, size>& bytes) {
    std::string hex;
    for (const uint8_t byte : bytes) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 0xF];
    }
    return hex;
}

TEST(Dependencies, ZlibInflatesWhatPythonDeflated) {
    // zlib.compress(b"Each dependency is called once.")
    const Bytes deflated = FromHex("789c734d4cce5048492d48cd4b49cd4bae54c82c56484eccc9494d51c8cf4b4ed50300b3a80b25");
    const std::optional<Bytes> inflated = DecodeFilter(deflated, "FlateDecode");
    ASSERT_TRUE(inflated);
    EXPECT_EQ(AsText(*inflated), "Each dependency is called once.");
}

TEST(Dependencies, LibjpegDecodesWhatPillowEncoded) {
    // An 8 by 8 grey image of value 200, saved by Pillow at quality 95.
    const Bytes jpeg = FromHex(
        "ffd8ffe000104a46494600010100000100010000ffdb0043000201010101010201010102020202020403020202020504040304060506"
        "060605060606070908060709070606080b08090a0a0a0a0a06080b0c0b0a0c090a0a0affc0000b080008000801011100ffc400140001"
        "00000000000000000000000000000009ffc40014100100000000000000000000000000000000ffda0008010100003f00481fffd9");
    const std::optional<Bytes> samples = DecodeFilter(jpeg, "DCTDecode");
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), 64u);
    EXPECT_THAT(*samples, Each(testing::AllOf(testing::Ge(199), testing::Le(201))));
}

TEST(Dependencies, OpenJpegDecodesALosslessCodeStream) {
    // A 4 by 2 grey code stream that Pillow wrote losslessly, its comment taken out.
    const Bytes codeStream = FromHex(
        "ff4fff510029000000000004000000020000000000000000000000040000000200000000000000000001070101ff52000c000000010001"
        "04040001ff5c00074040484850ff90000a0000000000250001ff93c3e7040a19c7da073f0039f981800c08cf031bc50c4d9bffd9");
    EXPECT_THAT(DecodeFilter(codeStream, "JPXDecode"), Optional(ElementsAre(0, 50, 100, 150, 200, 250, 255, 1)));
}

#if MVPDF_WITH_JBIG2
TEST(Dependencies, Jbig2decFillsAPageWithItsDefaultPixel) {
    // One page information segment: 8 by 2 pixels whose default value is 1, black in JBIG2.
    const Bytes segment = FromHex(
        "00000000"
        "30"
        "00"
        "01"
        "00000013"
        "00000008"
        "00000002"
        "00000000"
        "00000000"
        "04"
        "0000");
    // PDF turns the polarity round: 0 is black.
    EXPECT_THAT(DecodeFilter(segment, "JBIG2Decode"), Optional(ElementsAre(0x00, 0x00)));
}

// A refinement of an intermediate generic region is decoded as it is when the region is given as an immediate one in
// its place: the page is not left blank.
TEST(Dependencies, RefinementsOfIntermediateGenericRegionsAreDecoded) {
    // The page: 16 by 4 pixels, white by default.
    const std::string page =
        "00000000"
        "30"
        "00"
        "01"
        "00000013"
        "00000010"
        "00000004"
        "00000000"
        "00000000"
        "00"
        "0000";
    // A generic region of the whole page in MMR, its rows black; as an intermediate region, and as an immediate one
    // that replaces what is under it.
    const std::string region =
        "00000016"
        "00000010"
        "00000004"
        "00000000"
        "00000000";
    const std::string intermediate =
        "00000001"
        "24"
        "00"
        "01" +
        region +
        "00"
        "01"
        "26A0BFE0";
    const std::string immediate =
        "00000001"
        "26"
        "00"
        "01" +
        region +
        "04"
        "01"
        "26A0BFE0";
    // A refinement with template 1, whose arithmetic data are any bytes: of the intermediate region, and of the page
    // in the same place.
    const std::string refinement =
        "0000001A"
        "00000010"
        "00000004"
        "00000000"
        "00000000";
    const std::string data =
        "01"
        "5A3C9E17B2D4068F";
    const std::string ofRegion =
        "00000002"
        "2A"
        "20"
        "01"
        "01" +
        refinement + "00" + data;
    const std::string ofPage =
        "00000002"
        "2A"
        "00"
        "01" +
        refinement + "04" + data;

    const std::optional<Bytes> refined = DecodeFilter(FromHex(page + intermediate + ofRegion), "JBIG2Decode");
    const std::optional<Bytes> expected = DecodeFilter(FromHex(page + immediate + ofPage), "JBIG2Decode");
    ASSERT_TRUE(refined && expected);
    EXPECT_EQ(*refined, *expected);
    EXPECT_NE(*refined, Bytes(8, 0xFF)) << "blank";
}
#endif

TEST(Dependencies, LittleCmsKeepsSrgbColoursThroughTheSrgbProfile) {
    DOM::Tools::ProfileSource source;
    // From icc-profiles-free, on the build machine.
    const std::string profile = Testing::ReadWholeFile(L"Z:\\usr\\share\\color\\icc\\sRGB.icc");
    source.iccProfile.assign(profile.begin(), profile.end());
    DOM::Tools::ProfileCache cache({});
    const DOM::Tools::ProfileTransformsPtr transforms = cache.Get(source);
    ASSERT_TRUE(transforms);
    const DOM::Tools::Argb colour =
        transforms->TransformToRGB(std::array{0.5, 0.25, 1.0}, DOM::Tools::RenderingIntent::RelativeColorimetric);
    EXPECT_NEAR((colour >> 16) & 0xFF, 128, 1);
    EXPECT_NEAR((colour >> 8) & 0xFF, 64, 1);
    EXPECT_NEAR(colour & 0xFF, 255, 1);
}

TEST(Dependencies, JxrlibKeepsEverySampleOfALosslessImage) {
    const Testing::ScratchFolder folder;
    std::vector<uint8_t> samples(16 * 16);
    for (size_t index = 0; index < samples.size(); ++index)
        samples[index] = static_cast<uint8_t>(index * 7);
    const std::string path = Win::ToAnsi(folder.Path("image.jxr"));
    EXPECT_THAT(Testing::RoundTripJpegXr(path, samples, 16, 16), Optional(samples));
}

TEST(Dependencies, LibcryptoGivesTheStandardDigests) {
    // The test vectors of RFC 1321 and FIPS 180-2.
    EXPECT_EQ(ToHex(Md5({AsBytes("abc")})), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ToHex(Sha256({AsBytes("ab"), AsBytes("c")})),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace PDF
