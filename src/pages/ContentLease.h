#pragma once

#include "content/Page.h"
#include "pages/Drawable.h"

namespace PDF {

/// The content of a drawable for one reading. Content that is not loaded is parsed for the length of
/// the lease only, so that going through a long document holds the operators of one page at a time.
/// Whoever edits the content, or keeps pointers to its operators, uses GetLoadedContent instead.
class ContentLease {
public:
    explicit ContentLease(IPDFDrawable& drawable)
        : m_temporary(&drawable), m_content(drawable.IsContentLoaded() ? *drawable.GetContent() : m_temporary) {
        if (&m_content == &m_temporary) drawable.ReadStoredContent(m_temporary);
    }

    Content::Page& operator*() const { return m_content; }
    Content::Page* operator->() const { return &m_content; }

private:
    Content::Page m_temporary;
    Content::Page& m_content;
};

}  // namespace PDF
