/*
 * Follows stream objects from loading through decoding, editing and copying to their written form,
 * and looks at the bytes and the dictionary together, since the filters named there must match the
 * data. The streams belong to a TestStore, which also plays the cipher and holds the settings for
 * encryption and PDF/A. Reading data decodes a stream in place and takes the filters it has undone
 * out of the dictionary. Writing picks between the stored bytes and the operators of an attached
 * content, then decides on compression. The last tests cover the interface for hosts and the COM
 * stream underneath.
 */
#include "objects/StreamObject.h"

#include <gtest/gtest.h>

#include "TestStore.h"
#include "objects/StreamInterface.h"
#include "objects/TypedStreams.h"
#include "objects/filters/Flate.h"
#include "objects/streams/FileMemoryStream.h"

namespace PDF {
namespace {

using namespace Testing;
using namespace std::string_view_literals;
using DOM::Tools::CMemoryStream;

// Expected lengths are taken from this result, so the tests do not depend on how well the encoder
// compresses.
std::string Deflated(std::string_view text) {
    return std::string(AsText(*DOM::Tools::FlateCompress(AsBytes(text))));
}

/// The data of a written stream, inflated.
std::string InflatedBody(std::string_view written) {
    // The first match is taken, so the text must hold a stream and nothing before it may contain
    // this mark.
    constexpr std::string_view kStart = ">>stream\r\n";
    written.remove_prefix(written.find(kStart) + kStart.size());
    // The line end and endstream still follow the compressed data here; inflating stops at the end
    // of the data and ignores them.
    return std::string(AsText(DOM::Tools::DecodeFlate(AsBytes(written)).value()));
}

// Content whose state the test sets by hand. What it writes names the mode, so a result tells
// whether the bytes or the content were used and whether PDF/A was asked for.
struct FakeContent final : IStreamContent {
    bool edited = false;
    bool parsed = false;

    bool IsEdited() const override { return edited; }
    bool IsParsed() const override { return parsed; }
    // Called when the stream's bytes change: what was parsed from the old ones no longer holds.
    // The edited flag stays as it is.
    void OnDataChanged() override { parsed = false; }
    void WriteContent(Output& output, bool pdfA) override { output.Put(pdfA ? "archival" : "operators"); }
};

class StreamObject : public testing::Test {
protected:
    /// A stream as the loader leaves it.
    template <class T = CPDFStream>
    T* Loaded(std::string_view dictionary, std::string_view data) {
        // The store owns the object; the pointer is good until the store drops its objects or the
        // test ends.
        auto* const stream = store.New<T>();
        stream->GetDictionary().Merge(*store.Make(dictionary));
        // Encoded data go with the filters already in the dictionary, whereas SetData would remove
        // those.
        stream->SetEncodedData(ToBytes(data));
        return stream;
    }

    TestStore store;
};

TEST_F(StreamObject, DecodesInPlaceAsFarAsItCan) {
    // Two rows of two bytes, the second told as differences from the first.
    const std::string predicted = Deflated("\0AB\2\2\2"sv);
    // In the predicted data the first byte of a row is its PNG filter type. Type 0 gives AB as it
    // is; type 2 adds the byte above, so 2 and 2 turn into C and D. A row of the table that is not
    // whole stops at the first filter that cannot be undone: the ones before it leave the
    // dictionary together with their parameters, and the data are decoded that far.
    const struct {
        std::string_view dictionary, stored, data, dictionaryAfter;
        bool isWhole;
    } cases[] = {
        {"<<>>", "41", "41", "<<>>", true},
        {"<</Filter[]>>", "41", "41", "<<>>", true},
        {"<</Filter/Unknown>>", "", "", "<<>>", true},
        {"<</Filter[/ASCIIHexDecode/ASCIIHexDecode]>>", "3431>", "A", "<<>>", true},
        {"<</Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 2>>>>", predicted, "ABCD", "<<>>", true},
        {"<</Filter[/FlateDecode]/DecodeParms[<</Predictor 12/Columns 2>>]>>", predicted, "ABCD", "<<>>", true},
        // Parameters in the other form than the filters' are not theirs.
        {"<</Filter/FlateDecode/DecodeParms[<</Predictor 12/Columns 2>>]>>", predicted, "\0AB\2\2\2"sv, "<<>>", true},
        {"<</Filter[/FlateDecode]/DecodeParms<</Predictor 12/Columns 2>>>>", predicted, "\0AB\2\2\2"sv, "<<>>", true},
        {"<</Filter/Unknown>>", "41", "41", "<</Filter/Unknown>>", false},
        {"<</Filter[/ASCIIHexDecode 7]>>", "41>", "A", "<</Filter[ 7]>>", false},
        {"<</Filter[/ASCIIHexDecode/X]/DecodeParms[null<</K 1>>]>>", "41>", "A",
         "<</Filter[/X]/DecodeParms[<</K 1>>]>>", false},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.dictionary);
        CPDFStream* const stream = Loaded(expected.dictionary, expected.stored);
        const std::optional<DecodedData> decoded = stream->GetDecodedData();
        // Decoded data come back just when no filter is left over; partly decoded data count as
        // none.
        ASSERT_EQ(decoded.has_value(), expected.isWhole);
        EXPECT_TRUE(!decoded || AsText(decoded->GetBytes()) == expected.data);
        // Has to come before the next two calls: getting the decoded data leaves the stored bytes
        // alone, while asking for the size and the data decodes them in place.
        EXPECT_EQ(AsText(stream->GetStoredData()), expected.stored);

        EXPECT_EQ(stream->GetSize(), expected.data.size());
        EXPECT_EQ(AsText(stream->GetData()), expected.data);
        // The expected dictionary goes through the same writer, so spacing makes no difference.
        EXPECT_EQ(Written(&stream->GetDictionary()), Written(store.Make(expected.dictionaryAfter)));
    }
}

TEST_F(StreamObject, DecodingLeavesASharedFilterArrayToTheOtherStreams) {
    auto* const filters = store.Make<CPDFArray>("[/ASCIIHexDecode]");
    for (int count = 0; count < 2; ++count) {
        CPDFStream* const stream = Loaded("<<>>", "41>");
        // Both streams refer to one array. If decoding the first emptied that array, the second
        // would find no filter and give 41> in place of A.
        stream->GetDictionary().SetReference("Filter", filters);
        EXPECT_EQ(stream->GetText(), L"A");
    }
}

TEST_F(StreamObject, NewDataTakesTheOldFiltersAway) {
    for (const bool readFirst : {false, true}) {
        CPDFStream* const stream = Loaded("<</Filter/Unknown/DecodeParms<<>>>>", "old");
        // An unknown filter survives this attempt, so SetData has to remove it and its parameters
        // in both rounds.
        if (readFirst) stream->Uncompress();
        stream->SetData(ToBytes("new"));
        EXPECT_EQ(Written(stream), "<</Length 3>>stream\r\nnew\r\nendstream");
    }
}

// In PDF a stream has to be an indirect object, so a dictionary takes one by SetReference and
// ignores it here.
TEST_F(StreamObject, IsRefusedAsADirectValue) {
    auto* const dictionary = store.New<CPDFDictionary>();
    dictionary->SetKey("S", store.New<CPDFStream>());
    EXPECT_TRUE(dictionary->IsEmpty());
}

TEST_F(StreamObject, LargeDataStaysInATemporaryFileWhileItIsWritten) {
    const std::string half(200'000, 'x');
    auto* const stream = store.New<CPDFStream>(ToBytes(half));
    EXPECT_TRUE(stream->GetDataHolder().IsInMemory());
    // The first 200,000 bytes fit in memory; with the second half appended the data have moved to
    // a file by the time they are written.
    stream->AppendData(AsBytes(half));
    EXPECT_EQ(InflatedBody(Written(stream)), half + half);
    EXPECT_FALSE(stream->GetDataHolder().IsInMemory());
    // Twice 200,000 is the end of the data, so writing the stream has not left the position
    // somewhere else.
    EXPECT_EQ(stream->GetDataStream().GetPosition(), 400'000u);
    EXPECT_EQ(AsText(stream->GetData()), half + half);
}

TEST_F(StreamObject, IsCompressedFromTwentyBytesOnUnlessItHasAFilter) {
    const std::string text(20, 'a');
    // Nineteen bytes stay plain. The wrong Length of 1 is replaced by the true one, mvColorSpace
    // is left out and an unrelated key is kept.
    EXPECT_EQ(Written(Loaded("<</Length 1/mvColorSpace 1/K 2>>", text.substr(1))),
              "<</K 2/Length 19>>stream\r\n" + text.substr(1) + "\r\nendstream");
    // Bytes under a filter that cannot be undone are written as they are, with the filter still
    // naming them.
    EXPECT_EQ(Written(Loaded("<</Filter/X>>", text)), "<</Filter/X/Length 20>>stream\r\n" + text + "\r\nendstream");

    const std::string body = Deflated(text);
    // Parameters without a filter are dropped. If they stayed, their predictor would be applied to
    // the data under the new FlateDecode.
    EXPECT_EQ(Written(Loaded("<</DecodeParms<</Predictor 12>>>>", text)),
              "<</Length " + std::to_string(body.size()) + "/Filter/FlateDecode>>stream\r\n" + body + "\r\nendstream");
}

// The steps build on each other: the flags carry over from one to the next, and a change of the
// data clears the parsed flag through OnDataChanged, which is why it is set again before each such
// change.
TEST_F(StreamObject, KeepsItsBytesUntilTheContentIsReadOrEdited) {
    FakeContent content;
    auto* const stream = store.New<CPDFStream>(ToBytes("bytes"));
    stream->SetContent(&content);
    // Copies the stream as it is at the time of the call, so the same lambda shows the effect of
    // each state.
    const auto clonedText = [&] {
        return As<CPDFStream>(CPDFObject::CloneToDocument(nullptr, stream, store))->GetText();
    };
    EXPECT_EQ(Written(stream), "<</Length 5>>stream\r\nbytes\r\nendstream");
    EXPECT_EQ(clonedText(), L"bytes");

    // Read once, as a drawing reads it: written from its operators, and copied as it is.
    content.parsed = true;
    // Nine bytes of operators are compressed although plain data of that length are not, so the
    // body has to be inflated first.
    EXPECT_EQ(InflatedBody(Written(stream)), "operators");
    EXPECT_EQ(clonedText(), L"bytes");
    // New data is what the stream holds then, whatever was read before.
    stream->AppendData(AsBytes(std::string_view(" more")));
    EXPECT_EQ(Written(stream), "<</Length 10>>stream\r\nbytes more\r\nendstream");
    content.parsed = true;
    stream->SetData(ToBytes("bytes"));
    EXPECT_EQ(Written(stream), "<</Length 5>>stream\r\nbytes\r\nendstream");
    // A host that writes through the data's own interface replaces what was read as well.
    content.parsed = true;
    // Going back to the start makes the five bytes replace the old ones instead of landing
    // wherever the position was.
    ASSERT_EQ(stream->GetDataStream().Seek({}, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->GetDataStream().Write("BYTES", 5, nullptr), S_OK);
    EXPECT_EQ(Written(stream), "<</Length 5>>stream\r\nBYTES\r\nendstream");
    content.parsed = true;
    ASSERT_EQ(stream->GetDataStream().SetSize({.QuadPart = 2}), S_OK);
    EXPECT_EQ(Written(stream), "<</Length 2>>stream\r\nBY\r\nendstream");

    content.edited = true;
    // Once edited, the content replaces the stored bytes in copies too, which reading alone did
    // not do.
    EXPECT_EQ(InflatedBody(Written(stream)), "operators");
    EXPECT_EQ(clonedText(), L"operators");

    content.edited = false;
    // Neither flag is set at this point: a stream made from a content is written from it
    // regardless.
    EXPECT_EQ(InflatedBody(Written(store.New<CPDFPageContentStream>(&content))), "operators");
    store.isPdfA = true;
    // Still with neither flag set, PDF/A alone makes the stream be written from its content.
    EXPECT_EQ(InflatedBody(Written(stream)), "archival");

    // The filter cannot be undone, so the stored bytes are written even with a content attached
    // and PDF/A on.
    CPDFStream* const unreadable = Loaded("<</Filter/X>>", "bytes");
    unreadable->SetContent(&content);
    EXPECT_EQ(Written(unreadable), "<</Filter/X/Length 5>>stream\r\nbytes\r\nendstream");
}

TEST_F(StreamObject, ACloneHoldsTheDecodedData) {
    TestStore target;
    CPDFObject* const copy =
        CPDFObject::CloneToDocument(nullptr, Loaded("<</Filter/FlateDecode/K 1>>", Deflated("text")), target);
    // With the source objects gone, the copy shows whether it holds its own dictionary and data.
    store.DropObjects();
    EXPECT_EQ(Written(copy), "<</K 1/Length 4>>stream\r\ntext\r\nendstream");
}

TEST_F(StreamObject, TellsTheCipherItsKindAndCryptFilter) {
    // The fake cipher puts the crypt filter's name, the kind, the object number and the generation
    // before the data. The kind is 2 for an ordinary stream and 4 for an embedded file. A name is
    // passed when Crypt is the first filter: Identity without parameters, else the one in Name.
    // Crypt in second place gives no name and stays in the dictionary.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"<</Filter[/X/Crypt]>>", "2:7:1:d", "<</Filter[/X/Crypt]>>"},
        {"<</Filter/Crypt>>", "Identity2:7:1:d", "<<>>"},
        {"<</Filter[/Crypt/X]/DecodeParms[<</Name/Std>>]>>", "Std2:7:1:d", "<</Filter[/X]>>"},
        {"<</Type/EmbeddedFile>>", "4:7:1:d", "<</Type/EmbeddedFile>>"},
    };
    store.isEncrypted = true;
    for (const auto& [dictionary, processed, dictionaryAfter] : cases) {
        CPDFStream* const stream = Loaded(dictionary, "d");
        // Written before Decrypt, which changes both the stored bytes and the filters.
        EXPECT_TRUE(Written(stream, 7, 1).ends_with(">>stream\r\n" + std::string(processed) + "\r\nendstream"));
        stream->Decrypt(&store, 7, 1);
        EXPECT_EQ(AsText(stream->GetStoredData()), processed);
        EXPECT_EQ(Written(&stream->GetDictionary()), dictionaryAfter);
    }
}

TEST_F(StreamObject, MetadataIsWrittenAsPlainTextThatMatchesItsDictionary) {
    const std::string xml = "<x:xmpmeta>a packet long enough to compress</x:xmpmeta>";
    // The packet has 55 bytes, well over the twenty from which other streams are compressed, yet
    // it is inflated and written plain with no filter.
    const std::string written = Written(Loaded<CPDFMetadataStream>("<</Filter/FlateDecode>>", Deflated(xml)));
    EXPECT_EQ(written, "<</Type/Metadata/Subtype/XML/Length 55>>stream\r\n" + xml + "\r\nendstream");
    // Data that cannot be decoded keep their filter, since without it the dictionary would no
    // longer describe them.
    EXPECT_NE(Written(Loaded<CPDFMetadataStream>("<</Filter/X>>", "?")).find("/Filter/X"), std::string::npos);

    auto* const owner = store.New<CPDFDictionary>();
    // An ordinary stream is there first; after SetMetadata the entry is encrypted as metadata,
    // with kind 8, object 3 and generation 0.
    owner->SetReference("Metadata", store.New<CPDFStream>());
    owner->SetMetadata(L"text");
    store.isEncrypted = true;
    EXPECT_TRUE(Written(owner->Get("Metadata"), 3).ends_with("\r\n8:3:0:text\r\nendstream"));
}

TEST_F(StreamObject, AMarkedFontProgramIsWrittenWithTheCmapThatItsStoreKeeps) {
    CPDFStream* const stream = Loaded("<</Filter/FlateDecode/Length1 1>>", Deflated("program"sv));
    store.BuildObjectNumberTable();
    stream->GetSaveEntry()->Set(SaveMark::TrueTypeCmap);
    // The mark by itself changes nothing while the store keeps no replacement program.
    EXPECT_EQ(InflatedBody(Written(stream)), "program");

    store.singleCmapProgram = ToBytes("one cmap"sv);
    const std::string written = Written(stream);
    EXPECT_EQ(InflatedBody(written), "one cmap");
    EXPECT_TRUE(written.starts_with("<</Length1 8/"));
    // The replacement has 8 bytes, and Length1 says so in the written dictionary alone; the
    // stream's own keeps its 1.
    EXPECT_EQ(stream->GetDictionary().GetIntOr("Length1"), 1);
}

TEST_F(StreamObject, AnObjectStreamReadsNoMoreOffsetsThanItHas) {
    // N claims four billion objects but the header has two pairs. The offsets count from First, so
    // 10 + 0 gives 10 and 10 + 17 gives 27; an index past the pairs gives 0. The comment between
    // the pairs is skipped.
    auto* const stream = Loaded<CPDFObjectStream>("<</N 4000000000/First 10>>", "5 0 %c\n6 17");
    EXPECT_EQ(stream->GetObjectOffset(0), 10u);
    EXPECT_EQ(stream->GetObjectOffset(1), 27u);
    EXPECT_EQ(stream->GetObjectOffset(2), 0u);
}

TEST_F(StreamObject, ShowsHostsItsBoxParametersAndData) {
    CPDFStream* const object = Loaded("<</Filter/ASCIIHexDecode>>", "414243>");
    PDFQUORVEL::IStream& stream = *StreamInterface::Of(object);
    // A date that is not there reads as zeros.
    EXPECT_EQ(stream.GetCreationDate().wYear, 0);
    stream.SetModDate({2024, 2, 0, 29, 12, 0, 0, 0});
    stream.SetSize(3);
    // The host's box is left, top, right, bottom, while a PDF rectangle is written left, bottom,
    // right, top, so 1 4 3 2 turns into 1 2 3 4.
    stream.SetBBox({1, 4, 3, 2});
    EXPECT_EQ(stream.GetModDate().wHour, 12);
    EXPECT_EQ(stream.GetSize(), 3);
    EXPECT_EQ(Written(object->GetDictionary().Get("BBox")), "[ 1 2 3 4]");
    EXPECT_EQ(stream.GetBBox().top, 4);

    STATSTG statistics;
    ASSERT_EQ(stream.GetDataStream()->Stat(&statistics, STATFLAG_DEFAULT), S_OK);
    CMemoryStream copy;
    EXPECT_EQ(stream.GetDataStream()->CopyTo(&copy, statistics.cbSize, nullptr, nullptr), S_OK);
    // The host sees the decoded bytes, not the hexadecimal digits.
    EXPECT_EQ(AsText(copy.GetBytes()), "ABC");
}

TEST(StreamBase, CopiesWhatThereIsAndReportsAFailedWrite) {
    CMemoryStream source(AsBytes("abc"));
    CMemoryStream target;
    ULARGE_INTEGER all, read, written;
    all.QuadPart = UINT64_MAX;
    // The qualified name calls the base class's CopyTo itself, not an override. Asking for the
    // largest amount there is must end with the source, and both counts give the 3 bytes copied.
    EXPECT_EQ(source.Stream::CopyTo(&target, all, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 3u);
    EXPECT_EQ(written.QuadPart, 3u);

    // The copy left the target at its end; without going back there would be nothing to read and
    // no write to fail.
    target.SetPosition(0);
    EXPECT_EQ(target.Stream::CopyTo(&source, all, nullptr, nullptr), E_NOTIMPL);
    EXPECT_THROW(source.Put("x"), StreamError);
    // Cut to 32 bits this position would be 0, and the tokenizer would find abc there.
    EXPECT_TRUE(Tokenizer(source, uint64_t{1} << 32).AtEnd());
}

TEST(StreamBase, IsAnIStreamAndNothingElse) {
    Stream stream;
    // Starts out non-null, so that the refused query is seen to clear it.
    void* face = &stream;
    EXPECT_EQ(stream.QueryInterface(__uuidof(IStorage), &face), E_NOINTERFACE);
    EXPECT_FALSE(face);
    EXPECT_EQ(stream.QueryInterface(__uuidof(::IStream), &face), S_OK);
    EXPECT_EQ(face, static_cast<::IStream*>(&stream));
    EXPECT_EQ(stream.QueryInterface(__uuidof(::IStream), nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace PDF
