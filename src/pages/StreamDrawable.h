#pragma once

#include "content/Page.h"
#include "pages/Drawable.h"

namespace PDF {

/// A stream that holds content, seen as a drawable: a form XObject, an appearance, a tiling pattern or a
/// glyph procedure. Once its operators have been read from data that could be decoded and that they hold whole (as
/// drawing reads it), or edited, they are saved in place of the stream's data.
class StreamDrawable final : public IPDFDrawable, private IStreamContent {
public:
    /// The one drawable of the stream, which lives as long as the document's objects.
    static StreamDrawable& Of(CPDFStream& stream) { return stream.GetView<StreamDrawable>(); }
    /// Null unless `object` is a stream and no image.
    static StreamDrawable* OfForm(CPDFObject* object);

    /// For CPDFStream::GetView; others use Of.
    explicit StreamDrawable(CPDFStream& stream);

    Content::Page* GetContent() override { return &m_content; }
    /// Always true.
    bool LoadContent() override;
    /// Content that has been drawn or cleared counts as loaded.
    bool IsContentLoaded() const override { return m_loaded || m_content.IsEdited(); }
    bool ReadStoredContent(Content::Page& target) override;
    CPDFDocument* GetDocument() override { return &m_stream.GetDocument(); }
    CPDFObject* GetObject() override { return &m_stream; }
    CPDFDictionary* GetResources(bool create) override;
    CPDFStream* GetPlainContentStream() override;
    Rect GetBBox(int) override { return GetRotatedBBox(); }
    Rect GetRotatedBBox() override { return m_stream.GetDictionary().GetBBox().Normalized(); }
    CPDFStream& GetStream() const { return m_stream; }
    /// Lets go of operators that were read and not edited; the next use, or the save, reads them again. Only for
    /// content that was read while no caller could have held it (see ReadContentScope).
    void DropReadContent();

private:
    struct ReadResult {
        bool decoded;
        /// Decoded, and every operator of the text kept.
        bool whole;
    };
    ReadResult Read(Content::Page& target);
    bool IsEdited() const override { return m_content.IsEdited(); }
    bool IsParsed() const override { return m_parsed; }
    void OnDataChanged() override { m_parsed = false; }
    void WriteContent(Output& output, bool pdfA) override;

    CPDFStream& m_stream;
    Content::Page m_content{this};
    bool m_loaded = false;
    /// Set once the operators were read from decoded data that they hold whole; cleared only when the data is
    /// replaced.
    bool m_parsed = false;
};

/// While one lives, the streams of the document whose content is read for the first time are noted, and when it
/// ends they let go of it again unless they were edited: drawing a page once, as a save does for each thumbnail,
/// then leaves behind none of the operators of the forms, appearances, patterns and glyph procedures that it read.
/// Content that was loaded before is kept, as is everything while a PDF/A save writes loaded content anew.
class ReadContentScope {
public:
    explicit ReadContentScope(CPDFDocument& document);
    ~ReadContentScope();
    ReadContentScope(const ReadContentScope&) = delete;
    ReadContentScope& operator=(const ReadContentScope&) = delete;

private:
    CPDFDocument& m_document;
    /// False for a scope inside another, which leaves what is read to the outer one.
    bool m_outermost = false;
};

}  // namespace PDF
