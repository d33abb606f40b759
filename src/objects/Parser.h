#pragma once

#include "objects/Tokenizer.h"
#include "objects/Values.h"

#include <string>
#include <utility>
#include <vector>

namespace PDF {

class Parser;

/// What the parser builds through. The views it is given are valid during the call only.
class IObjectFactory {
public:
    virtual ObjectPtr CreateNull() = 0;
    virtual ObjectPtr CreateBoolean(bool value) = 0;
    virtual ObjectPtr CreateNumber(double value) = 0;
    /// Null refuses: the reference is then read as its first number.
    virtual ObjectPtr CreateReference(uint32_t number, uint32_t generation) = 0;
    virtual ObjectPtr CreateName(std::string_view bytes) = 0;
    virtual ObjectPtr CreateString(std::string_view bytes) = 0;
    /// An empty array with room for `count` elements.
    virtual ObjectPtr CreateArray(size_t count) = 0;
    virtual void AddToArray(IObject& array, ObjectPtr element) = 0;
    /// Null refuses: ReadStreamData is then not called.
    virtual ObjectPtr CreateStream(Dictionary&& entries) = 0;
    /// `parser` stands on the keyword "stream" and is to be left behind the stream.
    virtual void ReadStreamData(IObject& stream, Parser& parser) = 0;
    virtual ObjectPtr CreateDictionary(Dictionary&& entries) = 0;
    virtual bool AcceptsReferences() const = 0;

protected:
    ~IObjectFactory() = default;
};

/// Builds light values, and refuses references and streams.
class LightObjectFactory : public IObjectFactory {
public:
    virtual ~LightObjectFactory() = default;

    ObjectPtr CreateNull() override;
    ObjectPtr CreateBoolean(bool value) override;
    ObjectPtr CreateNumber(double value) override;
    ObjectPtr CreateReference(uint32_t number, uint32_t generation) override;
    ObjectPtr CreateName(std::string_view bytes) override;
    ObjectPtr CreateString(std::string_view bytes) override;
    ObjectPtr CreateArray(size_t count) override;
    void AddToArray(IObject& array, ObjectPtr element) override;
    ObjectPtr CreateStream(Dictionary&& entries) override;
    void ReadStreamData(IObject& stream, Parser& parser) override;
    ObjectPtr CreateDictionary(Dictionary&& entries) override;
    bool AcceptsReferences() const override;
};

/// Reads PDF objects. Bad syntax ends the construct it occurs in, and what was read so far stands.
class Parser : public Tokenizer {
public:
    using Tokenizer::Tokenizer;

    /// The next object. Null at the end of the data, at "]" (which is consumed), and at a keyword or
    /// a stray delimiter (which is not). A factory may move this parser and re-enter it.
    ObjectPtr ParseObject(IObjectFactory& factory);
    /// Reads from after "<<" to after ">>".
    Dictionary ParseDictionaryBody(IObjectFactory& factory);

private:
    ObjectPtr ParseNumberOrReference(IObjectFactory& factory);
    ObjectPtr ParseRestOfReference(IObjectFactory& factory, double number);
    ObjectPtr ParseArray(IObjectFactory& factory);
    ObjectPtr ParseDictionaryOrStream(IObjectFactory& factory);
    bool SkipLiteral(std::string_view word);

    /// Elements and entries wait here until their array or dictionary is complete, so that it is made at its full
    /// size. Those of the arrays and dictionaries that enclose the current one lie below.
    std::vector<ObjectPtr> m_elements;
    std::vector<std::pair<std::string, ObjectPtr>> m_entries;
    size_t m_depth = 0;
    /// Nesting has passed the limit, which ends every array and dictionary that is open.
    bool m_tooDeep = false;
};

}  // namespace PDF
