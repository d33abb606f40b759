/*
 * Gathers what stands before an operator and hands it over in typed form. Simple operands go into
 * slots, while the elements of an array go into side buffers and EndArray pushes a mere marker for
 * them. The Take overloads then compare the types of the topmost slots, mostly through Match or
 * TakeNumbers, and fill their output.
 */
#include "content/syntax/OperandStack.h"

#include <utility>

#include "base/Checked.h"

namespace PDF::Content {

namespace Operands = Op::Operands;

void OperandStack::BeginArray() {
    m_items.clear();
    m_adjustment = 0;
    m_numbers.clear();
    m_onlyNumbers = true;
}

void OperandStack::AddToArray(double number) {
    // Numbers between two strings add up: -20 and -30 before B give B the adjustment -50.
    m_adjustment += static_cast<float>(number);
    if (m_onlyNumbers) m_numbers.push_back(number);
}

void OperandStack::AddToArray(std::string_view string) {
    m_items.push_back({string, std::exchange(m_adjustment, 0.0F)});
    m_onlyNumbers = false;
}

void OperandStack::EndArray() {
    // Numbers behind the last string have none to belong to, so they get an item without bytes,
    // unless their sum is 0.
    if (m_adjustment != 0) m_items.push_back({{}, m_adjustment});
    Push(ObjectType::Array);
}

bool OperandStack::Take(Operands::Integer& out) const {
    const Operand* top = Match({ObjectType::Number});
    if (top) out = {SaturatedCast<int32_t>(top->number)};
    return top != nullptr;
}

bool OperandStack::Take(Operands::Transform& out) const {
    std::array<double, 6> n{};
    if (!TakeNumbers(n)) return false;
    out = {{n[0], n[1], n[2], n[3], n[4], n[5]}};
    return true;
}

bool OperandStack::Take(Operands::Name& out) const {
    const Operand* top = Match({ObjectType::Name});
    if (top) out = {top->bytes};
    return top != nullptr;
}

bool OperandStack::Take(Operands::Font& out) const {
    const Operand* top = Match({ObjectType::Name, ObjectType::Number});
    if (top) out = {top[0].bytes, top[1].number};
    return top != nullptr;
}

bool OperandStack::Take(Operands::Text& out) const {
    const Operand* top = Match({ObjectType::String});
    if (top) out = {top->bytes};
    return top != nullptr;
}

bool OperandStack::Take(Operands::SpacedText& out) const {
    const Operand* top = Match({ObjectType::Number, ObjectType::Number, ObjectType::String});
    if (top) out = {top[2].bytes, top[0].number, top[1].number};
    return top != nullptr;
}

bool OperandStack::Take(Operands::TextArray& out) const {
    out = {m_items};
    return Match({ObjectType::Array}) != nullptr;
}

bool OperandStack::Take(Operands::Color& out) {
    // The number of components is not known here, so every slot counts as one; a slot that is no
    // number refuses the operator, and an empty stack gives no components.
    const std::span<double> components(m_components.data(), m_count);
    // The output refers to m_components, which TakeNumbers fills only afterwards. The next colour
    // taken overwrites it.
    out = {components};
    return TakeNumbers(components);
}

bool OperandStack::Take(Operands::ColorN& out) {
    if (const Operand* top = Match({ObjectType::Name})) {
        out.pattern = top->bytes;
        // Removes the pattern name so that only numbers are left for Take: 0.5 0.2 /P1 gives the
        // pattern P1 and two components. As this changes the stack, a second call would not find
        // the name.
        --m_count;
    }
    Operands::Color color;
    if (!Take(color)) return false;
    out.components = color.components;
    return true;
}

bool OperandStack::Take(Operands::Dash& out) const {
    const Operand* top = Match({ObjectType::Array, ObjectType::Number});
    if (top) out = {m_numbers, top[1].number};
    // The marker matches for an array of any content, so one that held a string or another object
    // is refused here.
    return top && m_onlyNumbers;
}

bool OperandStack::Take(Operands::Marked& out) const {
    // Unusable properties do not refuse the operator, which an EMC is waiting for.
    if (m_count >= 2 && m_slots[m_count - 2].type == ObjectType::Name) {
        const Operand& properties = m_slots[m_count - 1];
        // The cast needs PropertiesKind to use the values of ObjectType.
        out = {m_slots[m_count - 2].bytes, {static_cast<PropertiesKind>(properties.type), {}, {}}};
        if (properties.type == ObjectType::Name) out.properties.name = properties.bytes;
        if (properties.type == ObjectType::Dictionary) out.properties.dictionary = properties.bytes;
        return true;
    }
    // Reached when no name lies second from the top, as for a tag that stands alone.
    const Operand* tag = Match({ObjectType::Name});
    if (tag) out = {tag->bytes, {}};
    return tag != nullptr;
}

void OperandStack::DropOldest() {
    // Called only when the slots are full; it frees the last one for NextSlot, so the newest
    // operands survive.
    std::shift_left(m_slots.begin(), m_slots.end(), 1);
    --m_count;
}

const OperandStack::Operand* OperandStack::Match(std::initializer_list<ObjectType> types) const {
    if (m_count < types.size()) return nullptr;
    const std::span<const Operand> top(&m_slots[m_count - types.size()], types.size());
    return std::ranges::equal(top, types, {}, &Operand::type) ? top.data() : nullptr;
}

}  // namespace PDF::Content
