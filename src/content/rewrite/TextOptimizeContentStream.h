#pragma once

#include "content/BaseFilterContentStream.h"
#include "content/TextObject.h"

namespace PDF::Content {

/// The two text options of a document's settings.
struct TextOptimization {
    bool mergeSameStyle = false;   ///< Neighbours of one style on one baseline become one TJ.
    bool shareTextObject = false;  ///< Undecorated neighbours are written between one BT and ET.
};

/// Holds back text objects in order to write several at once. Every other operation flushes them.
class TextOptimizeContentStream final : public BaseFilterContentStream {
public:
    /// `drawable` (may be null) is offered the text as links.
    TextOptimizeContentStream(IContentStream& inner, IPDFDrawable* drawable, TextOptimization options);
    /// Flushes, but cannot report a failure: call Flush first.
    ~TextOptimizeContentStream() override;

    /// Links go to the optimiser's own drawable, not to the one given.
    void DrawTextObject(const TextObject& text, IPDFDrawable*) override;
    void Flush() override;

private:
    void BeforeOperation() override { Flush(); }
    void WriteTogether(const std::vector<TextObject>& texts);

    IPDFDrawable* m_drawable;
    TextOptimization m_options;
    std::vector<TextObject> m_pending;
};

}  // namespace PDF::Content
