#include "platform/placement.h"

namespace {

// One side's start: a stretch of length at start, within an area from
// areaStart of areaLength.
int Place(int start, int length, int areaStart, int areaLength)
{
    if (start + length > areaStart + areaLength)
        start = areaStart + areaLength - length;
    if (start < areaStart)
        start = areaStart;
    return start;
}

} // namespace

TPoint PlaceFrame(const TBounds& frame, const TBounds& available)
{
    if (available.Width <= 0 || available.Height <= 0)
        return {frame.Left, frame.Top};
    return {Place(frame.Left, frame.Width, available.Left, available.Width),
        Place(frame.Top, frame.Height, available.Top, available.Height)};
}
