#include "objects/ObjectStore.h"

#include "base/ScopeExit.h"
#include "objects/Objects.h"
#include "objects/Values.h"
#include "objects/filters/CompressionMemo.h"
#include "objects/filters/Flate.h"

namespace PDF {
namespace {

constexpr uint64_t kDefaultStreamMemoryLimit = uint64_t{256} * 1024;

}  // namespace

ObjectStore::ObjectStore(CPDFDocument* document) : m_document(document) {}

ObjectStore::~ObjectStore() {
    DropObjects();
}

void* ObjectStore::AllocateObject(size_t size) {
    void* const block = m_arena.Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void ObjectStore::Register(CPDFObject& object) {
    ScopeExit destroy([&object] { object.~CPDFObject(); });
    m_objects.push_back(&object);
    destroy.Dismiss();
    object.m_index = static_cast<uint32_t>(m_objects.size() - 1);
}

CPDFObject* ObjectStore::CreateObjectFromValue(const IObject& value) {
    switch (value.GetType()) {
        case ObjectType::Null: return New<CPDFNull>();
        case ObjectType::Boolean: return New<CPDFBoolean>(static_cast<const Boolean&>(value).GetValue());
        case ObjectType::Number: return New<CPDFNumber>(static_cast<const Number&>(value).GetValue());
        case ObjectType::String: return New<CPDFString>(static_cast<const String&>(value).GetValue());
        case ObjectType::Name: return New<CPDFName>(static_cast<const Name&>(value).GetValue());
        case ObjectType::Array: {
            auto* const array = New<CPDFArray>();
            for (const ObjectPtr& element : static_cast<const Array&>(value)) {
                array->Add(CreateObjectFromValue(*element));
            }
            return array;
        }
        case ObjectType::Dictionary: {
            auto* const dictionary = New<CPDFDictionary>();
            for (const auto& [key, entry] : static_cast<const Dictionary&>(value)) {
                dictionary->SetKey(key, CreateObjectFromValue(*entry));
            }
            return dictionary;
        }
        default: return nullptr;
    }
}

void ObjectStore::DropObjects() {
    // Views go first, while the objects that they look at are still whole.
    while (!m_views.empty()) {
        m_views.extract(m_views.begin());
    }
    for (CPDFObject* const object : std::exchange(m_objects, {})) {
        object->~CPDFObject();
    }
    m_arena.FreeAll();
    FreeObjectNumberTable();
    EndUpdateCache();
}

void ObjectStore::BuildObjectNumberTable() {
    m_saveEntries.assign(m_objects.size(), {});
    m_hasDeletedEntries = false;
    m_compressed = std::make_unique<DOM::Tools::CompressionMemo>();
}

void ObjectStore::FreeObjectNumberTable() {
    m_saveEntries = std::vector<SaveEntry>();
    m_hasDeletedEntries = false;
    m_compressed.reset();
}

std::optional<Bytes> ObjectStore::CompressForSave(ByteSpan data) {
    return m_compressed ? m_compressed->Compress(data) : DOM::Tools::FlateCompress(data);
}

void ObjectStore::BeginUpdateCache() {
    EndUpdateCache();
    m_hasUpdateCache = true;
}

void ObjectStore::EndUpdateCache() {
    m_hasUpdateCache = false;
    if (m_updateRecords.empty()) return;
    m_updateRecords.clear();
    for (CPDFObject* const object : m_objects) {
        object->m_record = 0;
        if (auto* const stream = As<CPDFStream>(object)) stream->GetDictionary().m_record = 0;
    }
}

void ObjectStore::RecordLoadedObject(CPDFObject& object, uint32_t number, uint32_t generation) {
    constexpr uint32_t kLastRecord = (1u << CPDFObject::kRecordBits) - 1;

    struct Recorder final : IPDFObjectFilter {
        uint32_t record = 0;

        bool Filter(CPDFObject& part) override {
            if (part.GetType() == ObjectType::Indirect || part.m_record == record) return false;
            part.m_record = record & kLastRecord;
            return true;
        }
    };

    if (!m_hasUpdateCache || object.GetType() == ObjectType::Indirect) return;
    if (m_updateRecords.size() == kLastRecord) throw std::bad_alloc();
    if (UpdateCacheRecord* const earlier = object.GetUpdateRecord(); earlier && earlier->container == &object) {
        // Superseded, but direct objects that have since been taken out may still point at it.
        earlier->container = nullptr;
    }
    m_updateRecords.push_back({&object, number, generation, false});
    Recorder recorder;
    recorder.record = static_cast<uint32_t>(m_updateRecords.size());
    object.Accept(&recorder);
}

CPDFObject* ObjectStore::LoadPendingObject(IObject&, LoadFlags) {
    return nullptr;
}

IObjectCipher* ObjectStore::GetCipher() {
    return nullptr;
}

uint64_t ObjectStore::GetStreamMemoryLimit() const {
    return kDefaultStreamMemoryLimit;
}

bool ObjectStore::IsPdfA() const {
    return false;
}

CPDFDictionary* ObjectStore::GetOptionalContentGroup(PDFQUORVEL::IOptionalContentGroup* /*group*/) const {
    return nullptr;
}

std::optional<Bytes> ObjectStore::KeepSingleCmap(ByteSpan) const {
    return std::nullopt;
}

}  // namespace PDF
