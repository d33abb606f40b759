/*
 * Runs CEngineResources against the packs beside the module and against scratch folders, then
 * reads compound files directly through CCompFile. Most tests make their own CEngineResources, and
 * SetDataFolder points it at a folder that is empty or holds a chosen pack. Lookups that find
 * nothing give an empty result, while CCompFile throws _com_error. Colour conversion still answers
 * without a pack, by a plain formula, so the tests tell the two ways apart by the values they
 * give.
 */
#include <gtest/gtest.h>

#include <comdef.h>

#include "Common/OLETools/CompFile.h"
#include "content/colour/ColorSpace.h"
#include "content/colour/DeviceColorTransforms.h"
#include "document/Library.h"
#include "platform/SystemLibrary.h"
#include "resources/EngineResources.h"
#include "support/ScratchFolder.h"

namespace PDF {
namespace {

using Common::OLETools::CCompFile;
using DOM::Tools::Rgb;

// Byte offsets into the header of an ICC profile; the major version is the single byte at 8, the
// other two fields are four characters each.
constexpr size_t kProfileVersionOffset = 8;
constexpr size_t kProfileColorSpaceOffset = 16;
constexpr size_t kProfileSignatureOffset = 36;

// A profile too short for the field gives an empty text, so the comparison fails instead of
// reading past the end: offset 36 needs at least 40 bytes. The view owns nothing, so the profile's
// bytes must outlive it.
std::string_view HeaderField(ByteSpan profile, size_t offset) {
    return profile.size() >= offset + 4 ? AsText(profile.subspan(offset, 4)) : "";
}

std::wstring BesideTheProgram(std::wstring_view name) {
    return Win::ModuleFolder(Win::ThisModule()) + std::wstring(name);
}

TEST(Packs, TheColourPackIsFoundBesideTheModuleAndUsed) {
    CEngineResources resources;
    const ByteSpan output = resources.GetColorProfile(L"rgb.icm");
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(HeaderField(output, kProfileSignatureOffset), "acsp");
    EXPECT_EQ(output[kProfileVersionOffset], 2) << "PDF/A-1 takes only version 2 profiles";
    EXPECT_EQ(HeaderField(output, kProfileColorSpaceOffset), "RGB ");
    EXPECT_EQ(HeaderField(resources.GetColorProfile(L"rgb4.icm"), kProfileColorSpaceOffset), "RGB ");
    EXPECT_EQ(HeaderField(resources.GetColorProfile(L"cmyk.icm"), kProfileColorSpaceOffset), "CMYK");
    // Comparing addresses, not contents, shows that the second call hands out the same storage.
    EXPECT_EQ(resources.GetColorProfile(L"rgb.icm").data(), output.data()) << "read once";
    EXPECT_TRUE(resources.GetColorProfile(L"none.icm").empty());

    // A press profile gives cyan ink less than the full green and blue that the formula gives.
    const Rgb cyan = resources.GetDeviceColorTransforms().ConvertCMYKToRGB({1, 0, 0, 0});
    EXPECT_LT(cyan[1], 0.9);
    EXPECT_GT(cyan[1], 0.4);
}

TEST(Packs, WithoutPacksTheFormulasStandIn) {
    const Testing::ScratchFolder empty;
    CEngineResources resources;
    resources.SetDataFolder(empty.Path(""));
    EXPECT_TRUE(resources.GetColorProfile(L"cmyk.icm").empty());
    EXPECT_EQ(resources.GetDeviceColorTransforms().ConvertCMYKToRGB({1, 0, 0, 0}), (Rgb{0, 1, 1}));
    // Cyan and black add up to 1.1, which is held at 1, so red is exactly 0 and not -0.1. Green
    // has only the black: 1 - 0.9 = 0.1, within rounding.
    const Rgb dark = resources.GetDeviceColorTransforms().ConvertCMYKToRGB({0.2, 0, 0, 0.9});
    EXPECT_EQ(dark[0], 0);
    EXPECT_NEAR(dark[1], 0.1, 1e-12);
    EXPECT_FALSE(resources.GetStandardFontProgram("Helvetica"));
    EXPECT_FALSE(resources.GetPredefinedCMap("Identity-H"));
}

TEST(Packs, TheEngineReadsEveryPackThatItShips) {
    CEngineResources& resources = CPDFLibrary::GetEngineResources();
    EXPECT_TRUE(resources.GetStandardFontProgram("Helvetica"));
    EXPECT_TRUE(resources.GetPredefinedCMap("UniGB-UCS2-H"));
    EXPECT_FALSE(resources.GetColorProfile(L"cmyk.icm").empty());
    const DOM::Tools::ColorSpacePtr cmyk = DOM::Tools::CreateDeviceColorSpace(DOM::Tools::ColorFamily::DeviceCMYK);
    // The excluded value is the formula's cyan: no red, full green and blue.
    EXPECT_NE(cmyk->GetColor(std::vector{1.0, 0.0, 0.0, 0.0}), 0xFF00FFFFU) << "through the profiles";
}

TEST(Packs, AStandardFontsProgramIsReadAgainFromAFontsPackPutInPlaceOfTheOne) {
    const Testing::ScratchFolder folder;
    // The test overwrites the pack later, so it works on a copy.
    ASSERT_TRUE(CopyFileW(BesideTheProgram(L"StdFonts.dat").c_str(), folder.Path("StdFonts.dat").c_str(), FALSE));
    CEngineResources resources;
    resources.SetDataFolder(folder.Path(""));
    const std::optional<Bytes> program = resources.GetStandardFontProgram("Helvetica");
    ASSERT_TRUE(program);
    EXPECT_EQ(resources.GetStandardFontProgram("Helvetica"), program);
    // Two reads have succeeded by now; a program kept from them would still be returned below.
    folder.Write("StdFonts.dat", "not a compound file");
    EXPECT_FALSE(resources.GetStandardFontProgram("Helvetica"));
}

TEST(Packs, EncipheredStreamsAreDecipheredWithTheBuildKey) {
    const CCompFile plain(BesideTheProgram(L"StdColors.dat"));
    const CCompFile enciphered(BesideTheProgram(L"EncipheredTestPack.dat"));
    EXPECT_EQ(enciphered.ReadStream(L"\\rgb.icm"), plain.ReadStream(L"\\rgb.icm"));
    EXPECT_EQ(HeaderField(enciphered.ReadStream(L"\\profiles\\gray"), kProfileColorSpaceOffset), "GRAY");
}

TEST(Packs, MissingPartsAreErrors) {
    const CCompFile pack(BesideTheProgram(L"StdColors.dat"));
    EXPECT_THROW(pack.ReadStream(L"\\missing.icm"), _com_error);
    // Paths start at the root with a backslash, and a stream cannot be walked into like a storage.
    EXPECT_THROW(pack.ReadStream(L"rgb.icm"), _com_error);
    EXPECT_THROW(pack.ReadStream(L"\\rgb.icm\\inside"), _com_error);
    EXPECT_THROW(CCompFile(BesideTheProgram(L"Missing.dat")), _com_error);

    const Testing::ScratchFolder folder;
    folder.Write("StdColors.dat", "not a compound file");
    CEngineResources resources;
    resources.SetDataFolder(folder.Path(""));
    // The engine reports the unreadable pack as an empty result and lets no exception out.
    EXPECT_FALSE(resources.ReadPackStream(DataPack::Colors, L"rgb.icm"));
}

}  // namespace
}  // namespace PDF
