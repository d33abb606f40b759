/*
 * Implements what operators need beyond their operands: copying operands into a heap, comparing
 * them, and the members that each operator class shares. A Keep function replaces the views in its
 * operands by views of copies in the given heap, so the operands no longer depend on the caller's
 * buffers. The members are generated from the operator table.
 */
#include "content/Operators.h"

#include <algorithm>
#include <memory>

#include "content/Graphics.h"
#include "pages/Drawable.h"

namespace PDF::Content {
namespace {

// Copies the elements only, not what they point to; TextArray::Keep has to move the strings
// itself.
template <class T>
std::span<T> CopyElements(IVirtualHeap& heap, std::span<const T> elements) {
    // An empty span takes no memory and comes back with a null pointer.
    if (elements.empty()) return {};
    T* copy = static_cast<T*>(AllocateFrom(heap, elements.size_bytes()));
    // The block is raw memory, so the elements are constructed in it rather than assigned.
    std::uninitialized_copy(elements.begin(), elements.end(), copy);
    return {copy, elements.size()};
}

}  // namespace

// Turns a null from the heap into an exception, so callers need no check.
void* AllocateFrom(IVirtualHeap& heap, size_t size) {
    void* block = heap.Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

std::string_view CopyInto(IVirtualHeap& heap, std::string_view bytes) {
    return AsText(CopyElements(heap, AsBytes(bytes)));
}

Components CopyInto(IVirtualHeap& heap, Components numbers) {
    return CopyElements(heap, numbers);
}

CPDFImage* InlineImageData::GetImage() const {
    return owner ? owner->GetInlineImage(*this) : nullptr;
}

// The owner is left out: equal images from different owners compare equal.
bool InlineImageData::operator==(const InlineImageData& other) const {
    return dictionary == other.dictionary && AsText(data) == AsText(other.data);
}

namespace Op::Operands {

void TextArray::Keep(IVirtualHeap& heap) {
    // Kerned text is mostly strings of a few bytes, so they share one block.
    size_t total = 0;
    for (const TextArrayItem& item : items)
        total += item.bytes.size();
    // Works on a copy of the items, because the originals are const and may belong to the caller.
    const std::span<TextArrayItem> copy = CopyElements(heap, items);
    // For the strings AB and C the total is 3: the first copy starts at offset 0 and the second at
    // 2. When all strings are empty, no block is taken and `next` stays null, which is fine as
    // nothing is written.
    char* next = total != 0 ? static_cast<char*>(AllocateFrom(heap, total)) : nullptr;
    for (TextArrayItem& item : copy) {
        char* const start = next;
        next = std::ranges::copy(item.bytes, next).out;
        item.bytes = {start, item.bytes.size()};
    }
    items = copy;
}

void ColorN::Keep(IVirtualHeap& heap) {
    pattern = CopyInto(heap, pattern);
    components = CopyInto(heap, components);
}

// A span has no == of its own, so the numbers are compared one by one, exactly and without a
// tolerance.
bool ColorN::operator==(const ColorN& other) const {
    return pattern == other.pattern && std::ranges::equal(components, other.components);
}

bool Dash::operator==(const Dash& other) const {
    return phase == other.phase && std::ranges::equal(array, other.array);
}

void Marked::Keep(IVirtualHeap& heap) {
    tag = CopyInto(heap, tag);
    properties.name = CopyInto(heap, properties.name);
    properties.dictionary = CopyInto(heap, properties.dictionary);
}

// Only the dictionary and data are copied; the `owner` pointer stays the same, so the owner must
// outlive the use of GetImage.
void Image::Keep(IVirtualHeap& heap) {
    image.dictionary = CopyInto(heap, image.dictionary);
    image.data = CopyElements(heap, image.data);
}

}  // namespace Op::Operands

// Heaps such as OperatorHeap release memory without running destructors, hence the assertion. Play
// pastes the call from the table: for Td it becomes graphics.MoveText with two numbers and
// TextMove::KeepLeading. OperandsEqual casts unchecked, so the caller must first make sure that
// both operators have the same type. Each Visit falls back on VisitOther.
#define PDF_OPERATOR_MEMBERS(Class, code, keyword, Shape, ...)                  \
    static_assert(std::is_trivially_destructible_v<Op::Class>);                 \
    void Op::Class::Accept(IOperatorVisitor& visitor) {                         \
        visitor.Visit(*this);                                                   \
    }                                                                           \
    IOperator* Op::Class::Clone(IVirtualHeap& heap) const {                     \
        return Create(heap, GetOperands());                                     \
    }                                                                           \
    void Op::Class::Play(IGraphics& graphics) const {                           \
        graphics.__VA_ARGS__;                                                   \
    }                                                                           \
    bool Op::Class::OperandsEqual(const IOperator& other) const {               \
        return GetOperands() == static_cast<const Class&>(other).GetOperands(); \
    }                                                                           \
    void IOperatorVisitor::Visit(Op::Class& op) {                               \
        VisitOther(op);                                                         \
    }
// A new row in the table gets all these members here, but its operand struct must offer == and the
// names that its call uses.
PDF_CONTENT_OPERATORS(PDF_OPERATOR_MEMBERS)
#undef PDF_OPERATOR_MEMBERS

}  // namespace PDF::Content
