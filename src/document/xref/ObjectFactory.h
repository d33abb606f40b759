#pragma once

#include "objects/Parser.h"

namespace PDF {
class CPDFDocument;
class CPDFObject;
class CPDFStream;
}  // namespace PDF

namespace PDF::DOM {

/// Builds what a parser reads as objects of a document, each dictionary and stream in the class that its entries name.
/// By itself it knows no cross-reference data, so its references lead nowhere.
class CDocumentObjectFactory : public IObjectFactory {
public:
    explicit CDocumentObjectFactory(CPDFDocument& document) : m_document(document) {}
    virtual ~CDocumentObjectFactory() = default;

    /// The next object that `parser` reads, or null.
    CPDFObject* Parse(Parser& parser);

    ObjectPtr CreateNull() override;
    ObjectPtr CreateBoolean(bool value) override;
    ObjectPtr CreateNumber(double value) override;
    ObjectPtr CreateReference(uint32_t number, uint32_t generation) override;
    ObjectPtr CreateName(std::string_view bytes) override;
    ObjectPtr CreateString(std::string_view bytes) override;
    ObjectPtr CreateArray(size_t count) override;
    void AddToArray(IObject& array, ObjectPtr element) override;
    ObjectPtr CreateStream(Dictionary&& entries) override;
    /// Copies the data, still encoded, and sets /Length to what was really there.
    void ReadStreamData(IObject& stream, Parser& parser) override;
    ObjectPtr CreateDictionary(Dictionary&& entries) override;
    bool AcceptsReferences() const override { return true; }

protected:
    CPDFDocument& GetDocument() const { return m_document; }

private:
    void CopyStreamData(CPDFStream& stream, Parser& parser, uint64_t length);

    CPDFDocument& m_document;
};

/// A reference read as a light value, by PeekObjectFactory.
class LightReference final : public IObject {
public:
    static constexpr ObjectType kValueType = ObjectType::Indirect;

    LightReference(uint32_t objectNumber, uint32_t objectGeneration)
        : number(objectNumber), generation(objectGeneration) {}

    ObjectType GetType() const override { return kValueType; }

    uint32_t number;
    uint32_t generation;
};

/// Builds light values and keeps references as LightReference, for a look at an object that is not loaded. Streams
/// are refused.
class PeekObjectFactory final : public LightObjectFactory {
public:
    ObjectPtr CreateReference(uint32_t number, uint32_t generation) override;
    bool AcceptsReferences() const override { return true; }
};

/// The stream object that `bytes` spell from its dictionary on, made in `document`; null for anything else.
CPDFStream* ParseStreamFromMemory(CPDFDocument& document, ByteSpan bytes);

}  // namespace PDF::DOM
