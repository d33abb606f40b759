/*
 * Checks that a font added from memory can be used by its name until it has been removed once for
 * each time it was added. The font is a copy of DejaVu Sans with its family and full name
 * replaced, so the test needs Python with fontTools and that font file.
 */
#include <gtest/gtest.h>

#include "fonts/system/FontFinder.h"
#include "objects/streams/MemoryStream.h"
#include "platform/Handles.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;

/// The face that GDI gives for a request of `face`: another one when it has no font of that name.
std::wstring FaceGiven(const std::wstring& face) {
    LOGFONTW logFont{};
    logFont.lfCharSet = DEFAULT_CHARSET;
    // wstring::copy writes no terminator; the zeroed structure and the limit of LF_FACESIZE - 1
    // characters provide it.
    face.copy(logFont.lfFaceName, LF_FACESIZE - 1);
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    const Win::UniqueFont font(CreateFontIndirectW(&logFont));
    const Win::SelectedObject selection(dc.Get(), font.Get());
    wchar_t given[LF_FACESIZE] = {};
    GetTextFaceW(dc.Get(), LF_FACESIZE, given);
    return given;
}

TEST(PrivateFonts, AreShownUntilTheyAreRemovedAsOftenAsAdded) {
    ScratchFolder folder;
    folder.Output(
        "/usr/bin/python3 -c 'from fontTools.ttLib import TTFont\n"
        "font = TTFont(\"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\")\n"
        "[record.__setattr__(\"string\", \"Mvpdf Private\") for record in font[\"name\"].names if record.nameID in (1, "
        "4)]\n"
        "font.save(\"private.ttf\")'");
    const std::string file = folder.Read("private.ttf");
    const std::wstring face = L"Mvpdf Private";
    // The name must be unknown beforehand, or the later checks would prove nothing.
    ASSERT_NE(FaceGiven(face), face);

    DOM::Tools::CMemoryStream first(ToBytes(file));
    DOM::Tools::CMemoryStream second(ToBytes(file));
    DOM::Tools::CMemoryStream notAFont(ToBytes("not a font"));
    const wchar_t* name = LockedFontMapper()->AddPrivateFont(&first);
    ASSERT_TRUE(name);
    EXPECT_EQ(name, face);
    // This compares pointers, not text: adding the same font again has to give back the very same
    // name. The line above compares the characters.
    EXPECT_EQ(LockedFontMapper()->AddPrivateFont(&second), name);
    EXPECT_FALSE(LockedFontMapper()->AddPrivateFont(&notAFont));
    EXPECT_EQ(FaceGiven(face), face);

    LOGFONTW known{};
    // Two adds succeeded, so the first removal leaves one and the font stays; the second takes it
    // away.
    LockedFontMapper()->RemovePrivateFont(face);
    EXPECT_EQ(FaceGiven(face), face);
    EXPECT_TRUE(LockedFontMapper()->GetLogFont(face, known));
    // GDI itself cannot be asked here: Wine keeps memory fonts until the process ends.
    LockedFontMapper()->RemovePrivateFont(face);
    EXPECT_FALSE(LockedFontMapper()->GetLogFont(face, known));
}

}  // namespace
}  // namespace Testing
