#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "document/security/SecurityHandler.h"
#include "document/xref/ObjectFactory.h"
#include "document/xref/ObjectScan.h"
#include "document/xref/XRefReader.h"
#include "objects/Object.h"

namespace PDF {
class CPDFObjectStream;
class IProgress;
struct DocumentInfoStrings;
}  // namespace PDF

namespace PDF::DOM {

/// The source of a document, where each of its objects lies, and the loader of those objects.
///
/// References point at the table's entries, so the document drops its objects before it drops the table.
class CPDFXRefTable final : public CDocumentObjectFactory {
public:
    /// With `copy`, the source is copied into memory, or into a temporary file when it is large, and destroyed.
    CPDFXRefTable(CPDFDocument& document, std::unique_ptr<Stream> source, bool copy);
    ~CPDFXRefTable() override;

    // The source and its cross-reference data: XRefTable.cpp

    /// Null once it is released. Others may move its position, and append to one that is read in place.
    Stream* GetSource() const { return m_source.get(); }
    /// Closes the source. Objects that are not loaded by then never will be: see LoadAllObjects.
    void ReleaseSource();

    /// Reads the cross-reference data, or rebuilds it by a scan, and puts the newest trailer into the document's.
    void LoadXRef();
    /// Objects loaded from now on are decrypted by `handler`.
    void SetDecryptionHandler(SecurityHandler handler) { m_decryption = std::move(handler); }
    const SecurityHandler& GetDecryptionHandler() const { return m_decryption; }
    /// After a scan, enters the contents of the object streams it met, which can be read only once they can be
    /// decrypted, and reads the trailer again.
    void RecoverCompressedObjects();

    bool HasXRefStreams() const { return m_chain.hasStreams; }
    /// Whether the cross-reference data was found wanting, so that an update cannot build on it.
    bool WasRepaired() const { return m_scan.has_value(); }
    /// The bytes before the header that the offsets in the file do not count.
    uint64_t GetHeaderOffset() const { return m_chain.headerOffset; }
    uint32_t GetHighestObjectNumber() const { return m_chain.highestObjectNumber; }
    /// The sections, from the newest on, that each lie before the one that names them: more than 1 after an update.
    size_t CountDescendingSections() const;
    /// The /Info of each revision as the source holds it, newest first. Empty once the source is released.
    std::vector<DocumentInfoStrings> ReadRevisionInfo();

    /// The newest entry in use with this number and generation, or null.
    CPDFXRefEntry* FindXRefEntry(uint32_t number, uint32_t generation) const;
    ObjectPtr CreateReference(uint32_t number, uint32_t generation) override;

    // Loading: ObjectLoader.cpp

    /// The object of `entry`, parsed on the first call; null when that fails. Throws StreamError when the source does.
    CPDFObject* LoadObject(CPDFXRefEntry* entry, LoadFlags flags = LoadFlags::None);
    /// The object of `entry`, which lies in the file and is not loaded, read as light values without loading it;
    /// its references are LightReference. Null for a stream and for what cannot be read. The bytes count against the
    /// parse budget once, and the entry's later load is not refused for it.
    ObjectPtr PeekObject(CPDFXRefEntry& entry);
    /// Loads all that is not loaded yet, after which no object needs the source.
    /// Throws CPDFLoadException when `progress`, which may be null, cancels.
    void LoadAllObjects(IProgress* progress);
    /// Enters the objects loaded so far into the document's update cache. Later ones enter it as they are loaded.
    void RecordLoadedObjects();
    /// Every object that the file defines and that can be read, loaded, by ascending number: for repairs that look
    /// for what no reference leads to. Throws as LoadAllObjects does.
    std::vector<CPDFObject*> ListAllObjects();
    /// The object behind the first object header of the source, or null.
    CPDFObject* ParseFirstObject();

private:
    /// Entries by object number and generation. Files number their objects nearly densely and give most of them one
    /// generation, so the first generation met of each number stays in a vector by number, a pointer an object; other
    /// generations, and numbers far beyond the count of entries, go to a map.
    class EntryIndex {
    public:
        CPDFXRefEntry* Find(uint32_t number, uint32_t generation) const;
        /// Enters `entry` unless the index holds one of its number and generation, or replaces that one.
        void Add(CPDFXRefEntry& entry, bool replace);

    private:
        static uint64_t KeyOf(uint32_t number, uint32_t generation) { return uint64_t{generation} << 32 | number; }

        std::vector<CPDFXRefEntry*> m_byNumber;
        std::unordered_map<uint64_t, CPDFXRefEntry*> m_others;
        size_t m_count = 0;
    };

    const ObjectScan& GetScan();
    void RebuildXRef();
    void RecoverMembers(const CPDFXRefEntry& container, CPDFObjectStream& stream);
    void ReadDocumentTrailer();
    bool TrailerLeadsToCatalog() const;
    void AddRecoveredEntry(const CPDFXRefEntry& entry);
    /// Every entry, hidden ones too, in the order of the sections.
    std::vector<CPDFXRefEntry*> ListEntries();

    CPDFObject* LoadFromFile(const CPDFXRefEntry& entry, LoadFlags flags);
    CPDFObject* LoadFromObjectStream(const CPDFXRefEntry& entry);
    bool MoveToObject(const CPDFXRefEntry& entry);
    CPDFObject* ParseWithinBudget(Parser& parser);
    void Spend(uint64_t bytes) { m_parseBudget -= std::min(m_parseBudget, bytes); }

    std::unique_ptr<Stream> m_source;
    /// Over the source. Loads nest, so each puts the position back.
    std::optional<Parser> m_parser;
    SecurityHandler m_decryption;
    XRefChain m_chain;
    std::optional<ObjectScan> m_scan;
    /// Entries that no section lists.
    std::deque<CPDFXRefEntry> m_recovered;
    EntryIndex m_index;
    std::optional<uint64_t> m_trailerPosition;
    bool m_rebuilt = false;
    bool m_allLoaded = false;
    size_t m_loadDepth = 0;
    /// The bytes that may still be parsed. Objects that overlap would otherwise take quadratic time and memory.
    uint64_t m_parseBudget = 0;
};

}  // namespace PDF::DOM
