/*
 * Takes over the source of a document, indexes where its objects lie, and repairs that index by a
 * scan when the cross-reference chain is broken or its trailer leads to no catalog. LoadXRef comes
 * first; RecoverCompressedObjects follows once a decryption handler is set, since object streams
 * must be decoded to list their members. References are bound to index entries at the moment they
 * are parsed, so the trailer is read again each time the index has grown. Entries live in the
 * chain's sections or in m_recovered, and the index only points at them.
 */
#include "document/xref/XRefTable.h"

#include <algorithm>

#include "base/Checked.h"
#include "base/Limits.h"
#include "base/ScopeExit.h"
#include "document/Document.h"
#include "document/DocumentInfo.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "objects/TypedStreams.h"
#include "objects/streams/FileStream.h"
#include "objects/streams/MemoryStream.h"

namespace PDF::DOM {
namespace {

// A null result means that no temporary file could be created, and the constructor then copies
// into memory instead. A copy that fails midway throws. CopyTo starts at the current position,
// hence the move to 0.
std::unique_ptr<Stream> CopyToTempFile(Stream& source, uint64_t size) {
    std::unique_ptr<Stream> file = Tools::CFileStream::CreateTemporary();
    if (!file) return nullptr;
    source.SetPosition(0);
    ULARGE_INTEGER count;
    count.QuadPart = size;
    const HRESULT result = source.CopyTo(file.get(), count, nullptr, nullptr);
    if (FAILED(result)) throw StreamError(result);
    return file;
}

}  // namespace

CPDFXRefTable::CPDFXRefTable(CPDFDocument& document, std::unique_ptr<Stream> source, bool copy)
    : CDocumentObjectFactory(document) {
    const uint64_t size = source->GetSize();
    m_parseBudget = size * limits::kSourceRereads;
    if (!copy) {
        m_source = std::move(source);
        m_parser.emplace(*m_source);
        return;
    }
    if (size > document.GetSettings().memoryLimits.source) m_source = CopyToTempFile(*source, size);
    if (m_source) {
        m_parser.emplace(*m_source);
        return;
    }

    Bytes bytes(CheckedCast<size_t>(size));
    bytes.resize(source->ReadAt(0, bytes));
    auto memory = std::make_unique<Tools::CMemoryStream>(std::move(bytes));
    // The parser reads the bytes of the heap object itself, which stays where it is when the
    // pointer to it moves into m_source.
    m_parser.emplace(memory->GetBytes());
    m_source = std::move(memory);
}

CPDFXRefTable::~CPDFXRefTable() = default;

void CPDFXRefTable::ReleaseSource() {
    // The parser goes first because it reads from the source.
    m_parser.reset();
    m_source.reset();
}

void CPDFXRefTable::LoadXRef() {
    m_chain = ReadXRefChain(*m_source, *m_parser, *this);
    // Sections come newest first and Add does not replace here, so the newest entry of each object
    // wins. The index must be full before the trailer is parsed, or the references in it would
    // find no entries.
    for (CPDFXRefEntry* entry : ListEntries()) {
        m_index.Add(*entry, false);
    }

    if (!m_chain.sections.empty()) m_trailerPosition = m_chain.sections.front().trailerPosition;
    ReadDocumentTrailer();
    if (m_chain.isBroken || !TrailerLeadsToCatalog()) RebuildXRef();
}

const ObjectScan& CPDFXRefTable::GetScan() {
    if (!m_scan) {
        m_parser->SetPosition(0);
        m_scan = ScanForObjects(*m_parser);
    }
    return *m_scan;
}

// Whatever sections could be read keep their say; the scan supplies the objects that they do not list.
void CPDFXRefTable::RebuildXRef() {
    m_rebuilt = true;
    if (m_chain.sections.empty()) m_chain.headerOffset = FindHeaderOffset(*m_source);

    const ObjectScan& scan = GetScan();
    // Going backwards enters an object's last definition first, and earlier ones are then skipped
    // as known: of object 7 at 200 and at 900, the one at 900 stays. Positions before the header
    // are passed over because subtracting the header offset would wrap around.
    for (auto object = scan.objects.rbegin(); object != scan.objects.rend(); ++object) {
        if (object->position < m_chain.headerOffset || FindXRefEntry(object->id.number, object->id.generation))
            continue;
        AddRecoveredEntry(
            {EntryKind::InFile, object->id.number, object->position - m_chain.headerOffset, object->id.generation});
    }

    // The second reading binds the trailer's references to the entries just recovered. The scan's
    // trailer replaces it only if there was none, or if this one still leads to no catalog and the
    // scan's has a /Root.
    ReadDocumentTrailer();
    if (!m_trailerPosition || (scan.trailerHasRoot && !TrailerLeadsToCatalog())) {
        m_trailerPosition = scan.trailerPosition;
        ReadDocumentTrailer();
    }
}

void CPDFXRefTable::RecoverCompressedObjects() {
    if (!m_rebuilt) return;
    for (const ScannedObject& scanned : GetScan().objects) {
        // An object stream counts only where the index points at this very position; a definition
        // that was superseded later in the file is not opened.
        CPDFXRefEntry* entry = scanned.isObjectStream ? FindXRefEntry(scanned.id.number, 0) : nullptr;
        if (!entry || entry->kind != EntryKind::InFile || entry->position + m_chain.headerOffset != scanned.position)
            continue;
        if (CPDFObjectStream* stream = As<CPDFObjectStream>(LoadObject(entry))) RecoverMembers(*entry, *stream);
    }
    ReadDocumentTrailer();
}

// The streams come in file order, and of two recovered definitions the later holds.
void CPDFXRefTable::RecoverMembers(const CPDFXRefEntry& container, CPDFObjectStream& stream) {
    const uint64_t entryLimit = std::min<uint64_t>(m_source->GetSize(), limits::kXRefEntries);
    uint32_t index = 0;
    for (const CPDFObjectStream::Member& member : stream.GetMembers()) {
        if (m_recovered.size() >= entryLimit) return;
        const CPDFXRefEntry* known = FindXRefEntry(member.number, 0);
        // Entries listed by a section are never replaced, nor is one whose load was tried. An
        // object recovered at 300 gives way to a member of a stream at 800, while one recovered at
        // 900 stays.
        const bool replaces = known && known->recovered && !known->loadAttempted &&
                              (known->kind == EntryKind::InObjectStream || known->position < container.position);
        if (member.number <= limits::kObjectNumber && (!known || replaces)) {
            AddRecoveredEntry({EntryKind::InObjectStream, member.number, container.number, index});
            m_chain.hasStreams = true;
        }
        // The index is the member's place in its stream, so it also advances past members that are
        // not entered.
        ++index;
    }
}

void CPDFXRefTable::AddRecoveredEntry(const CPDFXRefEntry& entry) {
    // A deque keeps its elements in place as it grows, so the pointers held by the index and by
    // references stay valid. A replaced entry remains in it for the same reason.
    CPDFXRefEntry& added = m_recovered.emplace_back(entry);
    added.recovered = true;
    m_index.Add(added, true);
    m_chain.highestObjectNumber = std::max(m_chain.highestObjectNumber, added.number);
}

void CPDFXRefTable::ReadDocumentTrailer() {
    if (m_trailerPosition)
        GetDocument().GetTrailer().AdoptEntries(ReadTrailerDictionary(*m_parser, *m_trailerPosition, *this));
}

// The catalog itself is not loaded: it may be encrypted.
bool CPDFXRefTable::TrailerLeadsToCatalog() const {
    CPDFObject* root = GetDocument().GetTrailer().GetRaw("Root");
    const CPDFIndirect* reference = As<CPDFIndirect>(root);
    return reference ? reference->GetPendingEntry() != nullptr : As<CPDFDictionary>(root) != nullptr;
}

std::vector<CPDFXRefEntry*> CPDFXRefTable::ListEntries() {
    std::vector<CPDFXRefEntry*> entries;
    for (XRefSection& section : m_chain.sections) {
        for (CPDFXRefEntry& entry : section.entries) {
            entries.push_back(&entry);
        }
    }
    for (CPDFXRefEntry& entry : m_recovered) {
        entries.push_back(&entry);
    }
    return entries;
}

// Trailers at 9000, 5000 and 200 give 3. A linearized file, whose first section lies near the
// front and names one further back, gives 1, as does an empty chain.
size_t CPDFXRefTable::CountDescendingSections() const {
    const std::vector<XRefSection>& sections = m_chain.sections;
    size_t count = 1;
    while (count < sections.size() && sections[count].trailerPosition < sections[count - 1].trailerPosition) {
        ++count;
    }
    return count;
}

// Each revision is read through unloaded copies of its entries, so that the document's own objects, which resolve
// their references in the newest revision and may have been changed, play no part.
std::vector<DocumentInfoStrings> CPDFXRefTable::ReadRevisionInfo() {
    if (!m_source) return {};
    std::vector<DocumentInfoStrings> revisions(m_chain.sections.size());
    for (size_t revision = 0; revision < revisions.size(); ++revision) {
        // Each revision starts with an empty index and a full budget. Revision 1 of three indexes
        // sections 1 and 2, the newer first, so it sees the file as it was before the last update.
        const ScopedValue<EntryIndex> index(m_index, {});
        const ScopedValue<uint64_t> budget(m_parseBudget, m_source->GetSize() * limits::kSourceRereads);
        for (const XRefSection& section : std::span(m_chain.sections).subspan(revision)) {
            for (const CPDFXRefEntry& entry : section.entries) {
                if (m_index.Find(entry.number, entry.GetGeneration())) continue;
                m_index.Add(m_recovered.emplace_back(entry.kind, entry.number, entry.position, entry.generationOrIndex),
                            false);
            }
        }
        const Dictionary trailer = ReadTrailerDictionary(*m_parser, m_chain.sections[revision].trailerPosition, *this);
        revisions[revision].Read(ResolveAs<CPDFDictionary>(static_cast<CPDFObject*>(trailer.Get("Info"))));
    }
    return revisions;
}

CPDFXRefEntry* CPDFXRefTable::FindXRefEntry(uint32_t number, uint32_t generation) const {
    return m_index.Find(number, generation);
}

CPDFXRefEntry* CPDFXRefTable::EntryIndex::Find(uint32_t number, uint32_t generation) const {
    CPDFXRefEntry* const first = number < m_byNumber.size() ? m_byNumber[number] : nullptr;
    if (first && first->GetGeneration() == generation) return first;
    if (m_others.empty()) return nullptr;
    const auto found = m_others.find(KeyOf(number, generation));
    return found == m_others.end() ? nullptr : found->second;
}

void CPDFXRefTable::EntryIndex::Add(CPDFXRefEntry& entry, bool replace) {
    // A number within twice the entries so far, and a few more, costs the vector no more than the map would.
    constexpr size_t kDenseFloor = 1024;
    const uint32_t number = entry.number;
    const uint64_t key = KeyOf(number, entry.GetGeneration());
    // The map is asked first because the vector may have grown since. Object 5000 goes to the map
    // while there are few entries, but with 3000 of them its number fits the vector, where a
    // second entry for it would hide the first.
    if (!m_others.empty()) {
        if (const auto found = m_others.find(key); found != m_others.end()) {
            if (replace) found->second = &entry;
            return;
        }
    }
    // With 600 entries the limit is 1200: number 1100 extends the vector, while 5000 goes to the
    // map. This keeps one huge object number from forcing a huge allocation.
    if (number < m_byNumber.size() || number < std::max(kDenseFloor, 2 * m_count)) {
        if (number >= m_byNumber.size()) m_byNumber.resize(size_t{number} + 1);
        CPDFXRefEntry*& first = m_byNumber[number];
        if (!first) {
            first = &entry;
            ++m_count;
            return;
        }
        if (first->GetGeneration() == entry.GetGeneration()) {
            if (replace) first = &entry;
            return;
        }
    }
    m_others.emplace(key, &entry);
    ++m_count;
}

// The entry is looked up once, now. A reference to an object that is not indexed yet gets a null
// entry, and later additions to the index do not change it.
ObjectPtr CPDFXRefTable::CreateReference(uint32_t number, uint32_t generation) {
    return ObjectPtr(GetDocument().New<CPDFIndirect>(FindXRefEntry(number, generation)));
}

}  // namespace PDF::DOM
