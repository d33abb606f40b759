#include <cstdlib>

#include "objects/Objects.h"
#include "support/SyntaxFixtures.h"

namespace {

using namespace PDF;
using namespace Testing;

void Require(bool condition) {
    if (!condition) std::abort();
}

/// A value becomes document objects that can be cloned, and what those write can be parsed to its end.
void CheckWriting(const IObject& value) {
    ObjectStore store;
    BufferOutput output;
    CPDFObject::CloneToDocument(nullptr, store.CreateObjectFromValue(value), store)->Write(output, 0, 0);

    LightObjectFactory factory;
    Parser parser(output.GetBytes());
    const ObjectPtr again = parser.ParseObject(factory);
    Require(again && again->GetType() == value.GetType() && parser.AtEnd());
}

}  // namespace

// Parses the input twice in step, from memory and through a window that ends somewhere inside it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan input(data, size);
    const size_t blanks = PaddedSource::kFirstWindow - (size == 0 ? 0 : input.back());
    PaddedSource source(blanks, AsText(input));
    Parser windowed(source);
    windowed.Peek();
    windowed.SetPosition(blanks);
    Parser inMemory(input);
    NamedReferenceFactory factory;

    while (!inMemory.AtEnd()) {
        const ObjectPtr value = inMemory.ParseObject(factory);
        Require(ToSyntax(value.get()) == ToSyntax(windowed.ParseObject(factory).get()));
        Require(windowed.GetPosition() == inMemory.GetPosition() + blanks);
        if (value) {
            CheckWriting(*value);
            continue;
        }
        Require(inMemory.ReadKeyword() == windowed.ReadKeyword());
        const int next = inMemory.ReadByte();
        Require(next == windowed.ReadByte());
        if (next == '{') Require(inMemory.FindKeyword("endobj") == windowed.FindKeyword("endobj"));
    }
    return 0;
}
