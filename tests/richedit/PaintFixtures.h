#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/OpContentStream.h"
#include "content/syntax/OpWriter.h"
#include "document/Document.h"
#include "objects/Output.h"
#include "pages/Page.h"
#include "richedit/ActiveStack.h"
#include "richedit/ContentTools.h"
#include "richedit/UndoStack.h"
#include "support/Documents.h"

namespace MV_PDF_LIB::RichEdit::Testing {

/// One write pass into the first page of a document, with the operators read back as text.
class WritePass {
public:
    explicit WritePass(PDF::CPDFDocument& document) : m_writer(m_recorder, *document.GetPageAt(0)) {}

    Writer& GetWriter() { return m_writer; }
    WriterState& GetState() { return m_state; }
    std::string Text() {
        PDF::BufferOutput output;
        PDF::Content::OpWriter writer(output);
        m_recorder.Accept(writer);
        return std::string(output.GetText());
    }

private:
    PDF::Content::OpContentStream m_recorder;
    Writer m_writer;
    WriterState m_state;
};

/// An active undo stack on the calling thread while it lives.
class ActiveUndo {
public:
    ActiveUndo() : m_saved(GetThreadUndoStack()) { SetThreadUndoStack(&m_stack); }
    ~ActiveUndo() { SetThreadUndoStack(m_saved); }
    ActiveUndo(const ActiveUndo&) = delete;
    ActiveUndo& operator=(const ActiveUndo&) = delete;

    CUndoStack& Stack() { return m_stack; }

private:
    CUndoStack m_stack;
    IUndoStackEx* m_saved;
};

/// Holds a reference on an editor object, as a page or style would, for the length of a test.
template <class Interface>
class Held {
public:
    explicit Held(IBaseObject* object) : m_object(dynamic_cast<Interface*>(object)) {
        EXPECT_NE(m_object, nullptr);
        AsBaseObjectEx(m_object)->AddRef();
    }
    ~Held() { AsBaseObjectEx(m_object)->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    Interface* operator->() const { return m_object; }
    Interface* Get() const { return m_object; }

private:
    Interface* m_object;
};

}  // namespace MV_PDF_LIB::RichEdit::Testing
