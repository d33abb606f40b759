#pragma once

#include <algorithm>
#include <array>
#include <new>

#include "base/Geometry.h"
#include "content/Operands.h"
#include "content/Operator.h"

namespace PDF::Content {

/// Throws std::bad_alloc where the heap answers null.
void* AllocateFrom(IVirtualHeap& heap, size_t size);

/// Copies of borrowed data that live as long as the heap.
std::string_view CopyInto(IVirtualHeap& heap, std::string_view bytes);
Components CopyInto(IVirtualHeap& heap, Components numbers);

/// The shapes that operands come in. Those that borrow data can move it into a heap with Keep.
namespace Op::Operands {

struct None {
    bool operator==(const None&) const = default;
};

struct Number {
    double value;
    bool operator==(const Number&) const = default;
};

struct Integer {
    int32_t value;
    bool operator==(const Integer&) const = default;
};

template <size_t N>
struct Numbers {
    std::array<double, N> numbers;
    bool operator==(const Numbers&) const = default;
};

struct Transform {
    Matrix matrix;
    bool operator==(const Transform&) const = default;
};

/// A resource name, a rendering intent or a tag.
struct Name {
    std::string_view name;
    void Keep(IVirtualHeap& heap) { name = CopyInto(heap, name); }
    bool operator==(const Name&) const = default;
};

struct Font {
    std::string_view name;
    double size;
    void Keep(IVirtualHeap& heap) { name = CopyInto(heap, name); }
    bool operator==(const Font&) const = default;
};

struct Text {
    std::string_view bytes;
    void Keep(IVirtualHeap& heap) { bytes = CopyInto(heap, bytes); }
    bool operator==(const Text&) const = default;
};

struct SpacedText {
    std::string_view bytes;
    double wordSpacing;
    double charSpacing;
    void Keep(IVirtualHeap& heap) { bytes = CopyInto(heap, bytes); }
    bool operator==(const SpacedText&) const = default;
};

struct TextArray {
    std::span<const TextArrayItem> items;
    void Keep(IVirtualHeap& heap);
    bool operator==(const TextArray& other) const { return std::ranges::equal(items, other.items); }
};

struct Color {
    Components components;
    void Keep(IVirtualHeap& heap) { components = CopyInto(heap, components); }
    bool operator==(const Color& other) const { return std::ranges::equal(components, other.components); }
};

struct ColorN {
    std::string_view pattern;  ///< Empty when the colour is no pattern.
    Components components;
    void Keep(IVirtualHeap& heap);
    bool operator==(const ColorN& other) const;
};

struct Dash {
    std::span<const double> array;
    double phase;
    DashPattern GetPattern() const { return {{array.begin(), array.end()}, phase}; }
    void Keep(IVirtualHeap& heap) { array = CopyInto(heap, array); }
    bool operator==(const Dash& other) const;
};

struct Marked {
    std::string_view tag;
    Properties properties;
    void Keep(IVirtualHeap& heap);
    bool operator==(const Marked&) const = default;
};

struct Image {
    InlineImageData image;
    void Keep(IVirtualHeap& heap);
    bool operator==(const Image&) const = default;
};

}  // namespace Op::Operands

namespace Op {

/// What all operator classes share. The operands are public members, inherited from `Shape`.
template <class Self, OpType Type, class Shape>
class Operator : public IOperator, public Shape {
public:
    static constexpr OpType kType = Type;
    using OperandsType = Shape;

    /// `Op::Tf({"F1", 12})`, `Op::re({0, 0, 10, 10})`, `Op::q()`.
    explicit Operator(const Shape& operands = {}) : IOperator(Type), Shape(operands) {}

    const Shape& GetOperands() const { return *this; }

    /// A new operator in `heap` with a copy of all that the operands borrow.
    static Self* Create(IVirtualHeap& heap, const Shape& operands) {
        Self* op = new (AllocateFrom(heap, sizeof(Self))) Self(operands);
        if constexpr (requires { op->Keep(heap); }) op->Keep(heap);
        return op;
    }

protected:
    ~Operator() = default;
};

#define PDF_OPERATOR_CLASS(Class, code, keyword, Shape, ...)                     \
    class Class final : public Operator<Class, OpType::Class, Operands::Shape> { \
    public:                                                                      \
        using Operator::Operator;                                                \
        void Accept(IOperatorVisitor& visitor) override;                         \
        IOperator* Clone(IVirtualHeap& heap) const override;                     \
        void Play(IGraphics& graphics) const override;                           \
        bool OperandsEqual(const IOperator& other) const override;               \
    };
PDF_CONTENT_OPERATORS(PDF_OPERATOR_CLASS)
#undef PDF_OPERATOR_CLASS

}  // namespace Op

/// One Visit for each operator class. Those that a visitor does not override go to VisitOther.
class IOperatorVisitor {
public:
#define PDF_OPERATOR_VISIT(Class, ...) virtual void Visit(Op::Class& op);
    PDF_CONTENT_OPERATORS(PDF_OPERATOR_VISIT)
#undef PDF_OPERATOR_VISIT
    virtual void VisitOther(IOperator&) {}
    virtual ~IOperatorVisitor() = default;
};

}  // namespace PDF::Content
