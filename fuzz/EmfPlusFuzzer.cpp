#include <cstdlib>

#include "emf/plus/EmfPlusGeometry.h"
#include "emf/plus/EmfPlusObjects.h"
#include "emf/plus/EmfPlusRecords.h"

using namespace PDF;
using namespace PDF::Content::EMFPlus;

namespace {

/// Reads every record as the player would, keeping nothing.
class DecodingSink final : public IRecordSink {
public:
    bool PlayRecord(const Record& record) override {
        ReadRecordPoints(record);
        if (record.type == RecordType::Object) ReadObject(record);
        return record.type != RecordType::GetDC;
    }

private:
    static void ReadObject(const Record& record) {
        switch (record.Object()) {
            case ObjectType::Brush: ReadBrush(record.Reader()); break;
            case ObjectType::Pen: ReadPen(record.Reader()); break;
            case ObjectType::Path: {
                ByteReader data = record.Reader();
                ReadPath(data);
                break;
            }
            case ObjectType::Region:
                if (const auto region = ReadRegion(record.Reader())) region->Clone();
                break;
            case ObjectType::Image: ReadImage(record.Reader()); break;
            case ObjectType::Font: ReadFont(record.Reader()); break;
            case ObjectType::StringFormat: ReadStringFormat(record.Reader()); break;
        }
    }
};

}  // namespace

// The input is a row of comments, each behind a two-byte little-endian length, so that objects can be split
// over several of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodingSink sink;
    CommentWalker walker(sink);
    ByteSpan rest(data, size);
    while (rest.size() >= 2) {
        const size_t length = std::min<size_t>(rest[0] | rest[1] << 8, rest.size() - 2);
        walker.Walk(rest.subspan(2, length));
        rest = rest.subspan(2 + length);
    }
    return 0;
}
