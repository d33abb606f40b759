#pragma once

#include <stdint.h>

namespace MV_PDF_LIB {

/// A PDF version as PDF_Version::version holds it: 0x17000 is 1.7.
constexpr uint32_t MakePdfVersion(uint32_t major, uint32_t minor) {
    return major * 0x10000 + minor * 0x1000;
}

/// How the next save writes the document.
struct PDF_Version {
    /// From MakePdfVersion.
    uint32_t version;
    /// Nonzero: laid out for page-at-a-time download.
    uint8_t linearize;
};

/// The document information: the entries of the Info dictionary, and the version that saving writes.
///
/// Texts returned stay valid until the entry is changed or the document is opened or closed, those of
/// the custom entries until the document is destroyed. An entry that the document lacks reads as null.
/// Before every save the Producer entry becomes this library's name and version; a new document also
/// has that as its Creator.
struct IDocumentInfo {
    /// The document's title.
    virtual const wchar_t* GetTitle() = 0;
    /// Null or empty removes the entry. Creates the Info dictionary when there is none.
    virtual void SetTitle(const wchar_t* text) = 0;
    /// The author, subject, keywords and creating application, set as the title is; the producer is only read,
    /// since saving writes it.
    virtual const wchar_t* GetAuthor() = 0;
    virtual void SetAuthor(const wchar_t* text) = 0;
    virtual const wchar_t* GetSubject() = 0;
    virtual void SetSubject(const wchar_t* text) = 0;
    virtual const wchar_t* GetKeywords() = 0;
    virtual void SetKeywords(const wchar_t* text) = 0;
    virtual const wchar_t* GetCreator() = 0;
    virtual void SetCreator(const wchar_t* text) = 0;
    virtual const wchar_t* GetProducer() = 0;

    /// The version that the next save writes (at most 1.4 while saving for PDF/A), and whether it linearises.
    virtual PDF_Version GetVersion() = 0;
    /// A version of 0 stands for 1.7.
    virtual void SetVersion(PDF_Version version) = 0;

    /// Whether saving also writes the entries into the XMP metadata, which is made when there is none.
    /// Off by default. The packet is not read back into the entries.
    virtual bool GetSyncXMP() = 0;
    virtual void SetSyncXMP(bool sync) = 0;

    /// The custom entries: every text entry but the six above, which these refuse (a key is compared
    /// with case). They never raise: a missing Info dictionary, a refused key and an entry that is not
    /// a text read as null and change nothing. SetCustomValue does not create the dictionary.
    virtual const wchar_t* GetCustomValue(const wchar_t* key) = 0;
    virtual void SetCustomValue(const wchar_t* key, const wchar_t* text) = 0;
    virtual void RemoveCustomValue(const wchar_t* key) = 0;
    /// The keys in the dictionary's order; null past the end.
    virtual const wchar_t* GetCustomKey(uint32_t index) = 0;
    /// The number of custom entries.
    virtual uint32_t GetCustomCount() = 0;

protected:
    ~IDocumentInfo() = default;
};

}  // namespace MV_PDF_LIB
