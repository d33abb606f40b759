/*
 * Plays short sequences of EMF state records into a coordinate mapping and checks where one
 * logical point lands on the device. Each table row holds its records as a type and payload words;
 * these are serialised to record bytes, fed in order to a new mapping, and the resulting matrix is
 * applied to the point. Nothing carries over from one row to the next, so a row must include every
 * record its result depends on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "emf/EmfMapping.h"

namespace {

using PDF::Matrix;
using PDF::Point;
using namespace PDF::Emf;

// A record without its eight-byte header, which Bytes puts in front; the words hold only the
// payload.
struct Record {
    RecordType type;
    std::vector<int32_t> words;
};

std::vector<uint8_t> Bytes(const Record& record) {
    std::vector<int32_t> words = {static_cast<int32_t>(record.type), 0};
    words.insert(words.end(), record.words.begin(), record.words.end());
    // The size counts the header too, so it is filled in once the payload is appended: a
    // SetMapMode with one payload word gives 3 words, 12 bytes.
    words[1] = static_cast<int32_t>(words.size() * 4);
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Keeps the bit pattern of the float, since transform records store floats in words. A cast would
// turn 2.0f into the integer 2, which reads back as a float close to zero.
int32_t FloatWord(float value) {
    int32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

Point Mapped(const std::vector<Record>& records, Point logical) {
    Mapping mapping(10, 10, {200, 100});  // ten pixels to the millimetre, 2000 by 1000 pixels
    for (const Record& record : records) {
        const auto bytes = Bytes(record);
        mapping.OnRecord(record.type, bytes);
    }
    return mapping.LogicalToDevice().Apply(logical);
}

TEST(EmfMapping, PlacesLogicalUnitsAsEachModeSays) {
    using enum RecordType;
    const Record anisotropic{SetMapMode, {8}};
    const Record isotropic{SetMapMode, {7}};
    const Record window{SetWindowExtEx, {100, 100}};
    // The negative height turns the y axis: over the 100 by 100 window, x is scaled by 2 and y by
    // -0.5.
    const Record viewport{SetViewportExtEx, {200, -50}};
    struct Case {
        const char* what;
        std::vector<Record> records;
        Point logical;
        Point device;
    };
    // In the row "anisotropic", (50, 50) scales to (100, -25) and the viewport origin (10, 20)
    // moves it to (110, -5). Isotropic mode takes the smaller scale, 0.5, for both axes and keeps
    // their signs, hence (25, -25).
    const std::vector<Case> cases = {
        {"text", {}, {12, 34}, {12, 34}},
        {"tenths of a millimetre, y upwards", {{SetMapMode, {2}}}, {100, 100}, {100, -100}},
        // 200 millimetres are 11338 whole twips.
        {"twips", {{SetMapMode, {6}}}, {1440, 0}, {1440 * 2000.0 / 11338, 0}},
        {"extents are ignored by fixed modes", {{SetMapMode, {3}}, window}, {1000, 0}, {100, 0}},
        {"anisotropic", {anisotropic, window, viewport, {SetViewportOrgEx, {10, 20}}}, {50, 50}, {110, -5}},
        {"window origin", {anisotropic, window, viewport, {SetWindowOrgEx, {50, 50}}}, {50, 50}, {0, 0}},
        {"isotropic keeps units square", {isotropic, window, viewport}, {50, 50}, {25, -25}},
        {"scaled viewport", {anisotropic, window, viewport, {ScaleViewportExtEx, {1, 2, 2, 1}}}, {50, 50}, {50, -50}},
        // The viewport of an isotropic mode is the device until one is set: 2000 by -1000 pixels over 2000 by 1000
        // tenths of a millimetre, then over a window of 100 by 100 units.
        {"isotropic mode's own viewport", {isotropic}, {100, 100}, {100, -100}},
        {"isotropic window over its own viewport", {isotropic, window}, {50, 50}, {500, -500}},
        {"metric extents kept by an anisotropic mode",
         {{SetMapMode, {2}}, anisotropic, window},
         {50, 50},
         {1000, -500}},
        {"text mode resets the extents, as GDI does",
         {{SetMapMode, {2}}, {SetMapMode, {1}}, anisotropic},
         {5, 5},
         {5, 5}},
        {"a zero denominator leaves its axis alone",
         {anisotropic, window, viewport, {ScaleViewportExtEx, {1, 0, 2, 1}}},
         {50, 50},
         {100, -50}},
        {"an axis scaled to nothing keeps its extent",
         {anisotropic, window, viewport, {ScaleWindowExtEx, {0, 1, 1, 2}}},
         {50, 50},
         {100, -50}},
        {"world transform before the page",
         {{SetWorldTransform, {FloatWord(2), 0, 0, FloatWord(2), FloatWord(5), 0}}, {SetMapMode, {2}}},
         {10, 10},
         {25, -20}},
        {"left multiplication applies the change first",
         {{SetWorldTransform, {FloatWord(2), 0, 0, FloatWord(2), 0, 0}},
          {ModifyWorldTransform, {FloatWord(1), 0, 0, FloatWord(1), FloatWord(3), 0, 2}}},
         {1, 1},
         {8, 2}},
        {"a restored state", {{SaveDC, {}}, {SetMapMode, {2}}, {RestoreDC, {-1}}}, {7, 7}, {7, 7}},
        {"a restore past every save changes nothing", {{SetMapMode, {2}}, {RestoreDC, {-3}}}, {1, 1}, {1, -1}},
    };
    for (const Case& c : cases) {
        const Point device = Mapped(c.records, c.logical);
        // The tolerance absorbs rounding in quotients such as the twips row's. A failed
        // expectation does not stop the loop, so the row's text tells which one failed.
        EXPECT_NEAR(device.x, c.device.x, 1e-9) << c.what;
        EXPECT_NEAR(device.y, c.device.y, 1e-9) << c.what;
    }
}

}  // namespace
