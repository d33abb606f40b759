#include "objects/Parser.h"

#include "base/Checked.h"
#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "base/ScopeExit.h"

namespace PDF {
namespace {

uint32_t LowBits(double number) {
    return static_cast<uint32_t>(SaturatedCast<int64_t>(number));
}

}  // namespace

ObjectPtr Parser::ParseObject(IObjectFactory& factory) {
    m_tooDeep = m_tooDeep && m_depth != 0;
    if (m_tooDeep) return nullptr;
    const int first = SkipBlanks();
    switch (first) {
        case '/': Advance(); return factory.CreateName(ReadName());
        case '(': Advance(); return factory.CreateString(ReadLiteralString());
        case '[': return ParseArray(factory);
        case ']': Advance(); return nullptr;
        case '<':
            if (Peek(1) == '<') return ParseDictionaryOrStream(factory);
            Advance();
            return AtEnd() ? nullptr : factory.CreateString(ReadHexString());
        case 't': return SkipLiteral("true") ? factory.CreateBoolean(true) : nullptr;
        case 'f': return SkipLiteral("false") ? factory.CreateBoolean(false) : nullptr;
        case 'n': return SkipLiteral("null") ? factory.CreateNull() : nullptr;
        default: return IsNumberStart(first) ? ParseNumberOrReference(factory) : nullptr;
    }
}

Dictionary Parser::ParseDictionaryBody(IObjectFactory& factory) {
    const size_t first = m_entries.size();
    const ScopeExit dropEntries([&] { m_entries.resize(first); });
    while (SkipBlanks() == '/') {
        Advance();
        std::string key(ReadName());
        ObjectPtr value = ParseObject(factory);
        if (!value) break;
        m_entries.emplace_back(std::move(key), std::move(value));
    }
    // Whatever two bytes stand here are taken for the closing ones.
    if (SkipBlanks() != kEnd) MoveBy(2);
    Dictionary entries;
    entries.Reserve(m_entries.size() - first);
    for (size_t i = first; i < m_entries.size(); ++i) {
        entries.Set(m_entries[i].first, std::move(m_entries[i].second));
    }
    return entries;
}

ObjectPtr Parser::ParseNumberOrReference(IObjectFactory& factory) {
    const NumberToken number = ReadNumber();
    if (!number.isReal && factory.AcceptsReferences() && IsDigit(SkipBlanks())) {
        const uint64_t afterNumber = GetPosition();
        if (ObjectPtr reference = ParseRestOfReference(factory, number.value)) return reference;
        SetPosition(afterNumber);
    }
    return factory.CreateNumber(number.value);
}

ObjectPtr Parser::ParseRestOfReference(IObjectFactory& factory, double number) {
    const NumberToken generation = ReadNumber();
    if (generation.isReal || SkipBlanks() != 'R') return nullptr;
    Advance();
    return factory.CreateReference(LowBits(number), LowBits(generation.value));
}

ObjectPtr Parser::ParseArray(IObjectFactory& factory) {
    const DepthGuard nesting(m_depth, limits::kObjectDepth);
    m_tooDeep = !nesting;
    if (m_tooDeep) return nullptr;
    Advance();
    const size_t first = m_elements.size();
    const ScopeExit dropElements([&] { m_elements.resize(first); });
    while (ObjectPtr element = ParseObject(factory)) {
        m_elements.push_back(std::move(element));
    }
    ObjectPtr array = factory.CreateArray(m_elements.size() - first);
    for (size_t i = first; i < m_elements.size(); ++i) {
        factory.AddToArray(*array, std::move(m_elements[i]));
    }
    return array;
}

ObjectPtr Parser::ParseDictionaryOrStream(IObjectFactory& factory) {
    const DepthGuard nesting(m_depth, limits::kObjectDepth);
    m_tooDeep = !nesting;
    if (m_tooDeep) return nullptr;
    MoveBy(2);
    Dictionary entries = ParseDictionaryBody(factory);
    if (SkipBlanks() != 's') return factory.CreateDictionary(std::move(entries));

    ObjectPtr stream = factory.CreateStream(std::move(entries));
    if (stream) factory.ReadStreamData(*stream, *this);
    return stream;
}

// Two letters are enough to recognise the word; the rest is skipped unseen.
bool Parser::SkipLiteral(std::string_view word) {
    if (Peek(1) != word[1]) return false;
    MoveBy(std::ssize(word));
    return true;
}

ObjectPtr LightObjectFactory::CreateNull() {
    return MakeValue<Null>();
}

ObjectPtr LightObjectFactory::CreateBoolean(bool value) {
    return MakeValue<Boolean>(value);
}

ObjectPtr LightObjectFactory::CreateNumber(double value) {
    return MakeValue<Number>(value);
}

ObjectPtr LightObjectFactory::CreateReference(uint32_t, uint32_t) {
    return nullptr;
}

ObjectPtr LightObjectFactory::CreateName(std::string_view bytes) {
    return MakeValue<Name>(bytes);
}

ObjectPtr LightObjectFactory::CreateString(std::string_view bytes) {
    return MakeValue<String>(bytes);
}

ObjectPtr LightObjectFactory::CreateArray(size_t count) {
    auto array = MakeValue<Array>();
    array->Reserve(count);
    return array;
}

void LightObjectFactory::AddToArray(IObject& array, ObjectPtr element) {
    static_cast<Array&>(array).Add(std::move(element));
}

ObjectPtr LightObjectFactory::CreateStream(Dictionary&&) {
    return nullptr;
}

void LightObjectFactory::ReadStreamData(IObject&, Parser&) {}

ObjectPtr LightObjectFactory::CreateDictionary(Dictionary&& entries) {
    return MakeValue<Dictionary>(std::move(entries));
}

bool LightObjectFactory::AcceptsReferences() const {
    return false;
}

}  // namespace PDF
