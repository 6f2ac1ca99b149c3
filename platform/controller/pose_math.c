/* Stand-in pose-math library: vector sum, difference and square root. */
#include "pose_math.h"

#include <math.h>

int pmCartCartAdd(const PmCartesian *a, const PmCartesian *b, PmCartesian *out) {
    PmCartesian r = {a->x + b->x, a->y + b->y, a->z + b->z};
    *out = r;
    return 0;
}

int pmCartCartSub(const PmCartesian *a, const PmCartesian *b, PmCartesian *out) {
    PmCartesian r = {a->x - b->x, a->y - b->y, a->z - b->z};
    *out = r;
    return 0;
}

double pmSqrt(double x) { return sqrt(x); }
