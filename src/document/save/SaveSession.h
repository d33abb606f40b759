#pragma once

#include <optional>
#include <string_view>

#include <vector>

#include "document/save/SaveTypes.h"
#include "document/security/SecurityHandler.h"

namespace PDF {

class CPDFDictionary;
class CPDFDocument;
class CPDFObject;
class IPDFDrawable;
class IProgress;

/// Brings a document into the state in which it is written and, however the save ends, back out of it.
///
/// The version, the dates, the page labels, the fonts and the /Contents of edited pages stay as prepared.
class SaveSession {
public:
    /// `progress` may be null.
    SaveSession(CPDFDocument& document, IProgress* progress) : m_document(document), m_progress(progress) {}
    ~SaveSession();
    SaveSession(const SaveSession&) = delete;
    SaveSession& operator=(const SaveSession&) = delete;

    void PrepareCatalog(FileKind kind);
    /// For a full save: writes a copy of the security handler's settings into the trailer, or drops encryption.
    void PrepareEncryption(FileKind kind);
    /// For an update: encrypts as the source is encrypted, whatever has been set since it was opened.
    void UseEncryptionOfSource(SecurityHandler source);
    /// The last step, after PrepareCatalog: an object that is made after it is not written.
    void MarkObjects();
    /// Undoes the preparation and reports 100 percent.
    void Finish();

private:
    /// The value, or null for none, that a key gets back.
    struct KeptEntry {
        CPDFDictionary* dictionary;
        std::string_view key;
        CPDFObject* value;
    };

    void Keep(CPDFDictionary& dictionary, std::initializer_list<std::string_view> keys);
    void ReplaceSecurity(SecurityHandler handler);
    void PrepareContent(const std::vector<IPDFDrawable*>& drawables);
    /// Writes each /Count of the page tree as the number of pages below it that are written: a page that can no
    /// longer be loaded (its source cut short since it was opened on demand) is left out of its /Kids.
    void MatchPageCounts();
    void Report(double percent);
    void Restore();

    CPDFDocument& m_document;
    IProgress* m_progress;
    std::vector<KeptEntry> m_keptEntries;
    std::optional<SecurityHandler> m_keptSecurity;
    /// What the save writes content of, collected once by PrepareCatalog for every step that looks at content.
    std::vector<IPDFDrawable*> m_drawables;
};

}  // namespace PDF
