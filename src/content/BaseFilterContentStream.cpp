#include "content/BaseFilterContentStream.h"

#include <stdexcept>

namespace PDF::Content {

void BaseFilterContentStream::FlushAndPaintXObject(std::string_view name) {
    BeforeOperation();
    m_inner.FlushAndPaintXObject(name);
    AfterOperation();
}

void BaseFilterContentStream::SetPosition(size_t) {
    // A filter passes each operator on as it comes and keeps no list, so it has no cursor to move; callers that
    // position a stream hold the recording stream itself.
    throw std::logic_error("a filtering content stream has no cursor to move");
}

void BaseFilterContentStream::Record(const IOperator& op) {
    BeforeOperation();
    op.Play(m_inner);
    AfterOperation();
}

}  // namespace PDF::Content
