/*
 * Reads GDI paths back in device units and uses that to handle box shapes under turning
 * transforms. PathsTurnBoxShapes tests GDI with a turned rectangle, while AddBoxShapeToPath builds
 * a shape upright on a scratch device context and copies its points into the caller's path. Both
 * get their points from ReadDevicePath, which puts the mapping of the device context back
 * afterwards.
 */
#include "platform/GdiPaths.h"

#include <algorithm>
#include <vector>

#include "platform/Handles.h"

namespace Win {

bool ReadDevicePath(HDC dc, std::vector<POINT>& points, std::vector<BYTE>& types) {
    const int saved = SaveDC(dc);
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // A call with no room only counts the points; zero or a negative count leaves both vectors
    // untouched.
    const int count = GetPath(dc, nullptr, nullptr, 0);
    bool read = false;
    if (count > 0) {
        points.resize(static_cast<size_t>(count));
        types.resize(static_cast<size_t>(count));
        read = GetPath(dc, points.data(), types.data(), count) == count;
    }
    if (saved != 0) RestoreDC(dc, saved);
    return read;
}

bool PathsTurnBoxShapes() {
    static const bool turns = [] {
        const UniqueDC dc(CreateCompatibleDC(nullptr));
        // A trial that cannot be carried out counts as turning.
        if (!dc) return true;
        SetGraphicsMode(dc.Get(), GM_ADVANCED);
        const XFORM turn{0.6F, 0.8F, -0.8F, 0.6F, 100, 100};
        SetWorldTransform(dc.Get(), &turn);
        BeginPath(dc.Get());
        Rectangle(dc.Get(), 0, 0, 50, 50);
        EndPath(dc.Get());
        std::vector<POINT> points;
        std::vector<BYTE> types;
        if (!ReadDevicePath(dc.Get(), points, types)) return true;
        // Turned by a little over 53 degrees, no two corners share an x.
        std::vector<LONG> xs;
        xs.reserve(points.size());
        for (const POINT& point : points)
            xs.push_back(point.x);
        std::sort(xs.begin(), xs.end());
        // The turned corners land at x = 100, 130, 90 and 60, whereas an upright box has only two
        // distinct values.
        return std::unique(xs.begin(), xs.end()) - xs.begin() > 2;
    }();
    return turns;
}

bool AddBoxShapeToPath(HDC dc, const ENHMETARECORD& record) {
    constexpr float kSubunits = 16;
    const UniqueDC scratch(CreateCompatibleDC(dc));
    if (!scratch) return false;
    SetGraphicsMode(scratch.Get(), GM_ADVANCED);
    SetArcDirection(scratch.Get(), GetArcDirection(dc));
    const XFORM fine{kSubunits, 0, 0, kSubunits, 0, 0};
    SetWorldTransform(scratch.Get(), &fine);
    BeginPath(scratch.Get());
    HANDLETABLE none{};
    PlayEnhMetaFileRecord(scratch.Get(), &none, &record, 1);
    EndPath(scratch.Get());
    std::vector<POINT> points;
    std::vector<BYTE> types;
    if (!ReadDevicePath(scratch.Get(), points, types)) return false;
    // The points are in sixteenths of a logical unit of `dc`, and its transform is scaled to match while they are
    // added; both scales are exact in binary, so the transform comes back unchanged.
    POINT position{};
    GetCurrentPositionEx(dc, &position);
    const XFORM shrink{1 / kSubunits, 0, 0, 1 / kSubunits, 0, 0};
    const XFORM grow{kSubunits, 0, 0, kSubunits, 0, 0};
    // Multiplying from the left applies the shrink before the transform of `dc`: a point at 800
    // becomes 50 logical units and is then mapped like other logical coordinates.
    ModifyWorldTransform(dc, &shrink, MWT_LEFTMULTIPLY);
    const bool added = PolyDraw(dc, points.data(), types.data(), static_cast<int>(points.size())) != FALSE;
    ModifyWorldTransform(dc, &grow, MWT_LEFTMULTIPLY);
    MoveToEx(dc, position.x, position.y, nullptr);
    return added;
}

}  // namespace Win
