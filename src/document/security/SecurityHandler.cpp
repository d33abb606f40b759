#include "document/security/SecurityHandler.h"

#include "base/Checked.h"
#include "base/Flags.h"
#include "document/security/StandardSecurityHandler.h"
#include "objects/security/TaskMemory.h"
#include "platform/Text.h"

namespace PDF {

namespace {

const wchar_t* NullIfEmpty(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

SecurityHandler SecurityHandler::CreateStandard(bool tryEmptyUserPassword) {
    return SecurityHandler(new CStandardSecurityHandler(tryEmptyUserPassword));
}

Bytes SecurityHandler::Encrypt(CipherKind kind, uint32_t number, uint32_t generation, ByteSpan data,
                               std::string_view cryptFilter) {
    // Empty data has a cipher text too, but a handler takes a null pointer for no data at all.
    const uint8_t* bytes = data.empty() ? AsBytes("").data() : data.data();
    uint32_t size = 0;
    const TaskMemory result(m_handler->Encrypt(ToUnderlying(kind), number, generation, bytes,
                                               CheckedCast<uint32_t>(data.size()), &size,
                                               NullIfEmpty(Win::FromUtf8(cryptFilter))));
    return ToBytes(result ? ByteSpan(result.Get(), size) : data);
}

Bytes SecurityHandler::Decrypt(CipherKind kind, uint32_t number, uint32_t generation, ByteSpan data,
                               std::string_view cryptFilter) {
    Bytes buffer = ToBytes(data);
    auto size = CheckedCast<uint32_t>(buffer.size());
    const TaskMemory result(m_handler->Decrypt(ToUnderlying(kind), number, generation, buffer.data(), size, &size,
                                               NullIfEmpty(Win::FromUtf8(cryptFilter))));
    if (result) {
        buffer.assign(result.Get(), result.Get() + size);
    } else if (size < buffer.size()) {
        buffer.resize(size);
    }
    return buffer;
}

}  // namespace PDF
