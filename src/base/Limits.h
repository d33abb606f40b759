#pragma once

#include <cstddef>
#include <cstdint>

/// Every bound that keeps a hostile file from exhausting the stack, the memory or the host's patience.
/// Each is far above what honest files need, and small enough for a 32-bit process with a 1 MB stack.
namespace PDF::limits {

inline constexpr size_t kMegabyte = size_t{1} << 20;

// Objects and syntax

/// Arrays and dictionaries inside one another, when they are parsed or written.
inline constexpr size_t kObjectDepth = 256;
/// Levels that cloning descends before it postpones the rest. It cuts nothing off.
inline constexpr size_t kCloneDepth = 128;
/// References that lead to references.
inline constexpr size_t kReferenceChain = 64;
/// The /Parent dictionaries searched for an inherited entry.
inline constexpr size_t kInheritanceDepth = 4096;
/// Levels of the interactive form's field tree, from a root field down to a widget.
inline constexpr size_t kFieldDepth = 128;
/// UTF-16 code units of a form field's full name that the walks of the field tree follow. Every level of a deep
/// tree could repeat one long partial name, and the names of one path then take gigabytes.
inline constexpr size_t kFieldNameLength = 32768;
/// Cells of a comb field that get a divider drawn between them; more would be too narrow to see.
inline constexpr uint32_t kCombDividers = 10000;
/// Characters of a page number in Roman numerals, which need one for each thousand.
inline constexpr size_t kRomanNumeralLength = 1000;

// Streams and filters

/// The output of one decode filter. A page of A4 in colour at 600 dpi has 100 MB.
inline constexpr size_t kDecodedStreamSize = 256 * kMegabyte;
/// Pixels in a row of fax data.
inline constexpr int kFaxColumns = 1 << 20;
/// Scans of a progressive JPEG image, each of which is a pass over all its pixels.
inline constexpr int kJpegScans = 256;
/// Samples of a JPEG 2000 image in all components; the codec keeps four bytes for each.
inline constexpr size_t kJpeg2000Samples = 128 * kMegabyte;
/// Pixels of a JBIG2 page or of one of its regions, pattern collections and halftone grids, whatever the image
/// says: jbig2dec decodes every pixel of a region that it is asked for, data or no data.
inline constexpr uint64_t kJbig2RegionPixels = uint64_t{1} << 28;
/// Where the image's own size is known, a page or region may hold this many times its pixels, and a few more.
inline constexpr uint64_t kJbig2PixelsPerImagePixel = 4;
inline constexpr uint64_t kJbig2ExtraPixels = uint64_t{1} << 20;
/// Symbols that one symbol dictionary makes or exports, and symbols that one text region places.
inline constexpr uint32_t kJbig2Symbols = 1 << 20;
/// Bytes that jbig2dec may allocate, in all, for one stream and its global segments: every bitmap that it decodes
/// (pages, regions, symbols, patterns) is allocated first, so this bounds its work. It may take this many times
/// the bytes of the image's own 1-bit pixels, beyond a floor for the symbol dictionaries of a small image.
inline constexpr uint64_t kJbig2BytesPerImageByte = 8;
inline constexpr uint64_t kJbig2SmallestBudget = 16 * kMegabyte;

// Cross-reference data and loading

/// Entries in use, over all revisions of a file.
inline constexpr size_t kXRefEntries = 8'388'607;
/// Larger object numbers are ignored, which leaves an incremental update room for its own.
inline constexpr uint32_t kObjectNumber = INT32_MAX;
/// Bytes in one field of a cross-reference stream.
inline constexpr size_t kXRefFieldWidth = 32;
/// Objects that have to be loaded in order to load another, such as the /Length of an object stream.
inline constexpr size_t kLoadDepth = 16;
/// How many times over the source may be parsed, when damage or malice makes objects or sections overlap.
inline constexpr uint64_t kSourceRereads = 8;

// Pages and document structure

/// The longest side of a page made from a metafile, in points: the largest that PDF readers show (200 inches).
inline constexpr double kMetafilePageSide = 14400;
/// A page that the page tree lists again is copied, unless its dictionary has more entries than this.
inline constexpr size_t kRepeatedPageEntries = 64;

// Content streams

/// Operands kept before one operator: enough for the 32 colorants of a DeviceN space and a pattern name.
inline constexpr size_t kContentOperands = 40;
/// The decoded streams of one page together; /Contents may list one stream any number of times.
inline constexpr size_t kPageContentSize = 512 * kMegabyte;
/// Form XObjects drawn inside one another.
inline constexpr size_t kFormDepth = 32;
/// Forms that one reading of a page's content enters, each time it is painted counted again: forms that paint
/// others twice over, a few dozen deep, would otherwise take for ever.
inline constexpr size_t kFormsEntered = 100'000;
/// Forms, pattern cells and soft-mask groups that one drawing of a page expands, each time it is painted counted
/// again. Drawing one costs a clip and a saved state of GDI+, some tenths of a millisecond under emulation, so the
/// bound is tighter than the readers'.
inline constexpr size_t kFormsDrawn = 10'000;

// Document structure

/// Visibility expressions inside one another; honest ones nest a few levels.
inline constexpr size_t kVisibilityExpressionDepth = 64;

// Functions and colour

/// Colour spaces that are the base or alternate of one another, and the components of one.
inline constexpr size_t kColorSpaceDepth = 8;
inline constexpr size_t kColorComponents = 256;
/// Stitching functions inside one another.
inline constexpr size_t kFunctionDepth = 16;
/// Inputs and outputs of one function.
inline constexpr size_t kFunctionArity = 256;
/// Each input along which a sampled function interpolates doubles the work; further ones take the nearest sample.
inline constexpr size_t kInterpolatedInputs = 8;
/// The operand stack, the nesting of braces and the length of a calculator program.
inline constexpr size_t kCalculatorStack = 256;
inline constexpr size_t kCalculatorDepth = 256;
inline constexpr size_t kCalculatorTokens = 200'000;

// Images

/// The width or height of an image, and the bytes of its samples or of its decoded pixels.
inline constexpr size_t kImageSide = size_t{1} << 20;
inline constexpr size_t kImageBytes = 1024 * kMegabyte;
/// The samples that may be made up for an image whose data ends early.
inline constexpr size_t kImagePaddingSamples = 100'000'000;
/// An image is enlarged to the size of its mask only up to this. A larger mask is shrunk in its own proportions to
/// the second figure, the image enlarged to that: it has lost detail already, and more pixels would only cost time.
inline constexpr size_t kMaskedImagePixels = 40'000'000;
inline constexpr size_t kShrunkMaskPixels = 4'000'000;
/// Clip, soft-mask and text-clip groups that the page-object editor holds inside one another for one page, the
/// forms it draws included: each is a level of recursion when the objects are written, drawn, copied and freed,
/// and a clip each level intersects again. Content that nests deeper is refused.
inline constexpr size_t kEditorGroupDepth = 256;
/// Marked-content sections inside one another that the page-object editor holds as tags of tags.
inline constexpr size_t kEditorTagDepth = 256;
/// Device pixels of an editor object that is drawn through a soft mask: it takes two bitmaps of that size.
inline constexpr size_t kSoftMaskPixels = 16'000'000;
/// Device pixels of a page that blends with what lies under its paint, drawn on pixels of its own where those of the
/// device cannot be read; a larger page paints its blended colours at half their alpha.
inline constexpr size_t kBlendedPagePixels = 16'000'000;
/// Cells of a tiling pattern that the editor draws one by one: a fill that holds more is tiled with one period of
/// the pattern drawn into a bitmap, and a period that holds more shows only the first so many.
inline constexpr size_t kPatternCellsDrawn = 1024;

// Metafiles

/// Combinations of EMF+ regions inside one another, as a region object holds them; a clip combined further is first
/// replaced by the rectangles that cover it.
inline constexpr size_t kRegionDepth = 64;
/// Metafiles drawn as images inside one another, each of which plays its own records again.
inline constexpr int kMetafileDepth = 8;
/// Pixels of an image that the rows of a picture written row by row are put together into; a larger picture is
/// drawn row by row.
inline constexpr uint64_t kStripImagePixels = uint64_t{1} << 26;
/// Code units of an EMF+ string that GDI+ measures: it takes time that grows faster than the text, so a longer one is
/// laid out in its rectangle unmeasured.
inline constexpr size_t kMeasuredStringLength = size_t{32} * 1024;

// Font programs

/// Tables in the directory of a TrueType or OpenType file.
inline constexpr size_t kSfntTables = 256;
/// How many times over the tables of a font file, or the glyphs of a table, may cover its bytes.
inline constexpr size_t kSfntOverlap = 4;
/// Charstring operators and operands, or TrueType points and components, that one glyph may take.
inline constexpr size_t kGlyphSteps = 200'000;
/// What all the glyphs of a program may take beyond that, for each byte of the program.
inline constexpr size_t kGlyphStepsPerProgramByte = 32;
/// Composite TrueType glyphs inside one another, and the components of one.
inline constexpr size_t kGlyphComponentDepth = 16;
inline constexpr size_t kGlyphComponents = 1024;
/// Accented charstring glyphs inside one another. The formats allow one level.
inline constexpr size_t kAccentDepth = 3;
inline constexpr size_t kCharstringCallDepth = 32;
inline constexpr size_t kCharstringOperands = 10'000;
inline constexpr size_t kCffDictSize = 0x10000;
inline constexpr size_t kGlyphNameLength = 255;
/// Points of a glyph converted to TrueType, which counts them in 16 bits.
inline constexpr size_t kSynthesisedGlyphPoints = 0x7FFF;

// Fonts and CMaps

/// CMaps that build on one another.
inline constexpr size_t kCMapDepth = 8;
/// Code space ranges of one CMap; splitting a string tries them all for every code.
inline constexpr size_t kCodeSpaceRanges = 256;
/// Bytes kept of the text that a ToUnicode map gives one code.
inline constexpr size_t kCMapDestinationBytes = 512;
/// Widths read from one /W or /W2 array, whose groups may all refer to the same long list.
inline constexpr size_t kCIDWidthEntries = size_t{1} << 18;
/// A font file that the host or the registry names.
inline constexpr size_t kFontFileBytes = 256 * kMegabyte;
/// Type 3 glyphs that show text in Type 3 fonts.
inline constexpr size_t kType3Depth = 4;
/// Elements of rich text inside one another: each is a level of recursion when the text is read. Elements that lie
/// deeper are passed over with their text; honest rich text nests a handful.
inline constexpr size_t kRichTextDepth = 64;

// Rendering

// Metafiles

// Annotations, actions and forms

/// Points of all the strokes of one ink annotation that are read: strokes may share one array, so that a small file
/// could name more points than memory holds.
inline constexpr size_t kInkPoints = 1'000'000;
/// Bumps of one cloudy edge or ellipse: beyond them, a tiny intensity on a huge shape draws larger bumps.
inline constexpr size_t kCloudBumps = 4000;
/// Halvings while a point at a given distance is sought on an ellipse.
inline constexpr size_t kEllipseSearchSteps = 100;

// Signatures and time stamps

/// Issuers followed from a signer's certificate towards a trusted root.
inline constexpr size_t kCertificateChainDepth = 32;
/// Bytes of a time-stamp token: its room in the signature is reserved before the token is asked for.
inline constexpr size_t kTimeStampTokenSize = 4500;
/// Bytes of a time-stamp server's reply that are read; an honest one holds a token and a status.
inline constexpr size_t kTimeStampReplySize = size_t{64} * 1024;

// Converters

/// How long a web page may take to complete before its conversion gives up.
inline constexpr uint32_t kHtmlLoadMilliseconds = 120'000;

}  // namespace PDF::limits
