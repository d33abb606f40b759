#include "objects/Scalars.h"

#include "base/Checked.h"
#include "objects/ObjectCipher.h"
#include "objects/ObjectStore.h"
#include "objects/SyntaxWriter.h"
#include "objects/TextString.h"

namespace PDF {

void CPDFNull::Write(Output& output, uint32_t, uint32_t) {
    WriteNull(output);
}

CPDFObject* CPDFNull::NewCopy(ObjectStore& target) {
    return target.New<CPDFNull>();
}

void CPDFBoolean::SetValue(bool value) {
    m_value = value;
    MarkModified();
}

void CPDFBoolean::Write(Output& output, uint32_t, uint32_t) {
    WriteBoolean(output, m_value);
}

CPDFObject* CPDFBoolean::NewCopy(ObjectStore& target) {
    return target.New<CPDFBoolean>(m_value);
}

int CPDFNumber::GetInt() const {
    return SaturatedCast<int>(m_value);
}

int64_t CPDFNumber::GetInt64() const {
    return SaturatedCast<int64_t>(m_value);
}

void CPDFNumber::SetValue(double value) {
    m_value = value;
    MarkModified();
}

void CPDFNumber::Write(Output& output, uint32_t, uint32_t) {
    WriteNumber(output, m_value);
}

CPDFObject* CPDFNumber::NewCopy(ObjectStore& target) {
    return target.New<CPDFNumber>(m_value);
}

void CPDFByteValue::SetValue(std::string_view bytes) {
    m_bytes = bytes;
    MarkModified();
}

CPDFByteValue* AsNameOrString(CPDFObject* object) {
    if (auto* const name = As<CPDFName>(object)) return name;
    return As<CPDFString>(object);
}

void CPDFName::Write(Output& output, uint32_t, uint32_t) {
    WriteName(output, m_bytes);
}

CPDFObject* CPDFName::NewCopy(ObjectStore& target) {
    return target.New<CPDFName>(m_bytes);
}

CPDFString::CPDFString(ObjectStore& store, std::wstring_view text) : CPDFString(store, EncodeTextString(text)) {}

std::wstring CPDFString::GetText() const {
    return DecodeTextString(m_bytes);
}

void CPDFString::SetText(std::wstring_view text) {
    SetValue(EncodeTextString(text));
}

void CPDFString::Decrypt(IObjectCipher* cipher, uint32_t number, uint32_t generation) {
    m_bytesAsRead.reset();
    if (!cipher || number == 0) return;
    const Bytes plain = cipher->Decrypt(CipherKind::String, number, generation, AsBytes(m_bytes), {});
    m_bytesAsRead = std::make_unique<std::string>(std::move(m_bytes));
    m_bytes = AsText(plain);
}

std::string_view CPDFString::GetBytesAsRead() const {
    return m_bytesAsRead ? *m_bytesAsRead : std::string_view();
}

void CPDFString::Write(Output& output, uint32_t number, uint32_t generation) {
    if (IObjectCipher* const cipher = number != 0 ? GetStore().GetCipher() : nullptr) {
        WriteForm(output, AsText(cipher->Encrypt(CipherKind::String, number, generation, AsBytes(m_bytes), {})));
    } else {
        WriteForm(output, m_bytes);
    }
}

void CPDFString::WriteForm(Output& output, std::string_view bytes) const {
    WriteLiteralString(output, bytes);
}

CPDFObject* CPDFString::NewCopy(ObjectStore& target) {
    return target.New<CPDFString>(m_bytes);
}

void CPDFHexString::WriteForm(Output& output, std::string_view bytes) const {
    WriteHexString(output, bytes);
}

void CPDFSignatureString::Write(Output& output, uint32_t, uint32_t) {
    WriteHexString(output, m_bytes);
}

CPDFObject* CPDFIndirect::LoadTarget(LoadFlags flags) {
    m_target = GetStore().LoadPendingObject(*m_target, flags);
    return static_cast<CPDFObject*>(m_target);
}

void CPDFIndirect::SetTarget(IObject* target) {
    m_target = target;
}

void CPDFIndirect::Write(Output& output, uint32_t, uint32_t) {
    if (IsNullOrDeleted()) {
        WriteNull(output);
        return;
    }
    const CPDFObject* const target = GetTarget();
    const SaveEntry* const entry = target->GetSaveEntry();
    if (entry && entry->number != 0) {
        WriteReference(output, entry->number, entry->generation);
        return;
    }
    const UpdateCacheRecord* const record = target->GetUpdateRecord();
    if (record && record->container == target && record->number != 0) {
        WriteReference(output, record->number, record->generation);
    } else {
        WriteNull(output);
    }
}

CPDFObject* CPDFIndirect::Clone(ObjectStore& target, IPDFObjectFilter* filter, CloneMap& map) {
    if (CPDFObject* const known = map.Find(this)) return known;
    CPDFObject* const referent = GetTarget();
    if (!referent) return nullptr;
    if (CPDFObject* const known = map.Find(referent)) return target.New<CPDFIndirect>(known);
    if (filter && !filter->Filter(*referent)) return nullptr;
    return CPDFObject::Clone(target, filter, map);
}

CPDFObject* CPDFIndirect::NewCopy(ObjectStore& target) {
    return target.New<CPDFIndirect>(nullptr);
}

void CPDFIndirect::FillCopy(CPDFObject& copy, IPDFObjectFilter* filter, CloneMap& map) {
    static_cast<CPDFIndirect&>(copy).m_target = GetTarget()->Clone(copy.GetStore(), filter, map);
}

}  // namespace PDF
