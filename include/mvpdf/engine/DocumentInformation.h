#pragma once

#include <stdint.h>
#include <wtypes.h>

namespace PDFQUORVEL {

/// The document information dictionary, and a few facts about the document's source.
///
/// The caller frees every BSTR with SysFreeString. A text that the document lacks reads as null,
/// and setting null removes it.
struct IDocumentInformation {
    /// The six standard texts of the dictionary.
    virtual BSTR GetTitle() = 0;
    virtual void SetTitle(const wchar_t* text) = 0;
    virtual BSTR GetAuthor() = 0;
    virtual void SetAuthor(const wchar_t* text) = 0;
    virtual BSTR GetSubject() = 0;
    virtual void SetSubject(const wchar_t* text) = 0;
    virtual BSTR GetKeywords() = 0;
    virtual void SetKeywords(const wchar_t* text) = 0;
    virtual BSTR GetCreator() = 0;
    virtual void SetCreator(const wchar_t* text) = 0;
    virtual BSTR GetProducer() = 0;
    virtual void SetProducer(const wchar_t* text) = 0;

    /// Any text entry, by its key without the slash. A null key names no entry.
    virtual BSTR GetValue(const wchar_t* key) = 0;
    virtual void SetValue(const wchar_t* key, const wchar_t* text) = 0;

    /// In local time. All zeros for a document without an information dictionary; the present time
    /// when the date is missing, unreadable or before 1980.
    virtual SYSTEMTIME GetCreationDate() = 0;
    virtual SYSTEMTIME GetModDate() = 0;

    /// The two halves of the file identifier: their bytes up to the first zero, read in the ANSI
    /// code page.
    virtual BSTR GetOriginalID() = 0;
    virtual BSTR GetModifiedID() = 0;

    /// Empty when the document was not opened from a file.
    virtual BSTR GetFilePath() = 0;

    /// The low 32 bits of the size of the source; 0 for a document that was not opened.
    virtual uint32_t GetFileSize() = 0;

protected:
    ~IDocumentInformation() = default;
};

}  // namespace PDFQUORVEL
