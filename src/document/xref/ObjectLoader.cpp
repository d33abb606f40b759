#include <algorithm>

#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "base/ScopeExit.h"
#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/xref/XRefTable.h"
#include "objects/Objects.h"
#include "objects/SignatureValue.h"
#include "objects/TypedStreams.h"

namespace PDF::DOM {
namespace {

/// How far from its entry's offset the keyword of a garbled object header is looked for.
constexpr size_t kGarbledHeaderLength = 32;

/// Decrypts the strings and the stream data of one indirect object. A signature's /Contents is never enciphered,
/// so it is kept as it was read: deciphering it would lose the value, and a save would encipher the loss.
class CDecryptCallback final : public IPDFObjectFilter {
public:
    CDecryptCallback(IObjectCipher& cipher, ObjectId id) : m_cipher(cipher), m_id(id) {}

    bool Filter(CPDFObject& object) override {
        // A dictionary comes before its entries, so its signature value is known before it would be deciphered.
        if (const CPDFDictionary* dictionary = As<CPDFDictionary>(&object);
            dictionary && IsSignatureValue(*dictionary)) {
            m_signatureValues.push_back(dictionary->GetRaw("Contents"));
        } else if (CPDFString* string = As<CPDFString>(&object)) {
            if (std::ranges::find(m_signatureValues, string) == m_signatureValues.end())
                string->Decrypt(&m_cipher, m_id.number, m_id.generation);
        } else if (CPDFStream* stream = As<CPDFStream>(&object)) {
            stream->Decrypt(&m_cipher, m_id.number, m_id.generation);
        }
        return object.GetType() != ObjectType::Indirect;
    }

private:
    IObjectCipher& m_cipher;
    ObjectId m_id;
    std::vector<const CPDFObject*> m_signatureValues;
};

}  // namespace

CPDFObject* CPDFXRefTable::LoadObject(CPDFXRefEntry* entry, LoadFlags flags) {
    if (!entry) return nullptr;
    if (entry->loadAttempted) return entry->object;
    const DepthGuard depth(m_loadDepth, limits::kLoadDepth);
    if (!depth || !m_parser) return nullptr;

    // A load that an exception ends may be tried again; otherwise a later save would quietly leave the object out.
    entry->loadAttempted = true;
    ScopeExit allowRetry([entry] { entry->loadAttempted = false; });
    CPDFObject* object = entry->kind == EntryKind::InFile ? LoadFromFile(*entry, flags) : LoadFromObjectStream(*entry);
    if (object) GetDocument().RecordLoadedObject(*object, entry->number, entry->GetGeneration());
    allowRetry.Dismiss();
    entry->object = object;
    return object;
}

CPDFObject* CPDFXRefTable::LoadFromFile(const CPDFXRefEntry& entry, LoadFlags flags) {
    const ScopeExit moveBack([this, position = m_parser->GetPosition()] { m_parser->SetPosition(position); });
    CPDFObject* object = nullptr;
    if ((entry.prepaid || m_parseBudget != 0) && MoveToObject(entry))
        object = entry.prepaid ? Parse(*m_parser) : ParseWithinBudget(*m_parser);
    if (!object) return nullptr;

    if (CPDFStream* stream = As<CPDFStream>(object)) {
        // An embedded file has a crypt filter of its own, also when it is not reached through its file specification.
        const CPDFName* type = As<CPDFName>(stream->GetDictionary().GetRaw("Type"));
        stream->AddLoadFlags(type && type->GetValue() == "EmbeddedFile" ? LoadFlags::EmbeddedFile : flags);
        if (type && type->GetValue() == "XRef") return object;
    }
    if (m_decryption) {
        CDecryptCallback decrypt(m_decryption, {entry.number, entry.GetGeneration()});
        object->Accept(&decrypt);
    }
    return object;
}

// Moves the parser behind the object's "obj". An offset that does not lead to the object's own header is wrong,
// unless the object is nowhere else and no other entry claims the place: then it is the header that is damaged.
bool CPDFXRefTable::MoveToObject(const CPDFXRefEntry& entry) {
    const uint64_t position = std::min<uint64_t>(entry.position, INT64_MAX) + m_chain.headerOffset;
    m_parser->SetPosition(position);
    const std::optional<ObjectId> header = ReadObjectHeader(*m_parser);
    Spend(m_parser->GetPosition() - position);
    if (header && header->number == entry.number) return true;

    const ObjectScan& scan = GetScan();
    if (const auto found = scan.latestPositions.find(entry.number); found != scan.latestPositions.end()) {
        m_parser->SetPosition(found->second);
        return ReadObjectHeader(*m_parser).has_value();
    }

    const CPDFXRefEntry* other = header ? FindXRefEntry(header->number, header->generation) : nullptr;
    if (other && other->position == entry.position) return false;
    m_parser->SetPosition(position);
    const size_t keyword = m_parser->PeekBytes(kGarbledHeaderLength).find(" obj");
    if (keyword == std::string_view::npos) return false;
    m_parser->SetPosition(position + keyword + std::string_view(" obj").size());
    return true;
}

ObjectPtr CPDFXRefTable::PeekObject(CPDFXRefEntry& entry) {
    if (entry.kind != EntryKind::InFile || entry.loadAttempted || !m_parser || m_parseBudget == 0) return nullptr;
    const ScopeExit moveBack([this, position = m_parser->GetPosition()] { m_parser->SetPosition(position); });
    if (!MoveToObject(entry)) return nullptr;
    const uint64_t start = m_parser->GetPosition();
    PeekObjectFactory factory;
    ObjectPtr value = m_parser->ParseObject(factory);
    Spend(m_parser->GetPosition() - start);
    entry.prepaid = value != nullptr;
    return value;
}

CPDFObject* CPDFXRefTable::LoadFromObjectStream(const CPDFXRefEntry& entry) {
    CPDFXRefEntry* container = FindXRefEntry(static_cast<uint32_t>(entry.position), 0);
    if (!container || container->kind != EntryKind::InFile) return nullptr;
    CPDFObjectStream* stream = As<CPDFObjectStream>(LoadObject(container));
    if (!stream) return nullptr;

    const std::optional<uint64_t> offset = stream->FindObjectOffset(entry.number, entry.generationOrIndex);
    const ByteSpan data = stream->GetData();
    if (!std::exchange(container->budgeted, true)) m_parseBudget += data.size() * limits::kSourceRereads;
    if (!offset || m_parseBudget == 0) return nullptr;

    Parser parser(data);
    parser.SetPosition(*offset);
    return ParseWithinBudget(parser);
}

CPDFObject* CPDFXRefTable::ParseWithinBudget(Parser& parser) {
    const uint64_t start = parser.GetPosition();
    CPDFObject* object = Parse(parser);
    Spend(parser.GetPosition() - start);
    return object;
}

CPDFObject* CPDFXRefTable::ParseFirstObject() {
    m_parser->SetPosition(FindHeaderOffset(*m_source));
    return ReadObjectHeader(*m_parser) ? Parse(*m_parser) : nullptr;
}

void CPDFXRefTable::LoadAllObjects(IProgress* progress) {
    if (m_allLoaded) return;
    const std::vector<CPDFXRefEntry*> entries = ListEntries();
    // Free entries count as visited where they stand in their section.
    uint64_t freeCount = 0;
    for (const XRefSection& section : m_chain.sections) {
        for (const XRefSection::FreeRun& run : section.freeRuns)
            freeCount += run.count;
    }
    const auto total = static_cast<double>(freeCount + entries.size());
    uint64_t visited = 0;
    const auto report = [&] {
        if (!progress) return;
        progress->SetProgress(static_cast<double>(visited++) * 100 / total);
        if (progress->IsCancelled()) throw CPDFLoadException{OpenResult::Cancelled};
    };
    const auto load = [&](CPDFXRefEntry& entry) {
        // No reference leads to a definition that a later one hides.
        if (FindXRefEntry(entry.number, entry.GetGeneration()) == &entry) LoadObject(&entry);
        report();
    };
    const auto skipFree = [&](uint64_t count) {
        for (uint64_t free = 0; progress && free < count; ++free)
            report();
    };

    for (XRefSection& section : m_chain.sections) {
        auto run = section.freeRuns.begin();
        for (size_t index = 0; index <= section.entries.size(); ++index) {
            for (; run != section.freeRuns.end() && run->before == index; ++run)
                skipFree(run->count);
            if (index < section.entries.size()) load(section.entries[index]);
        }
    }
    for (CPDFXRefEntry& entry : m_recovered)
        load(entry);

    for (const CPDFXRefEntry* entry : entries) {
        if (CPDFObjectStream* stream = As<CPDFObjectStream>(entry->object)) stream->ClearData();
    }
    m_allLoaded = true;
}

std::vector<CPDFObject*> CPDFXRefTable::ListAllObjects() {
    LoadAllObjects(nullptr);
    std::vector<const CPDFXRefEntry*> shown;
    for (const CPDFXRefEntry* entry : ListEntries()) {
        if (entry->object && FindXRefEntry(entry->number, entry->GetGeneration()) == entry) shown.push_back(entry);
    }
    std::ranges::stable_sort(shown, {}, &CPDFXRefEntry::number);
    std::vector<CPDFObject*> objects;
    objects.reserve(shown.size());
    for (const CPDFXRefEntry* entry : shown)
        objects.push_back(entry->object);
    return objects;
}

void CPDFXRefTable::RecordLoadedObjects() {
    for (const CPDFXRefEntry* entry : ListEntries()) {
        if (entry->object) GetDocument().RecordLoadedObject(*entry->object, entry->number, entry->GetGeneration());
    }
}

}  // namespace PDF::DOM
