/* The pose record: nine coordinates, x, y, z in a Cartesian vector and a, b,
 * c, u, v, w beside it, and plain functions over it. Every function but
 * placementZero and placementValid returns 0 whatever its inputs. */
#ifndef ORVANE_PLACEMENT_H
#define ORVANE_PLACEMENT_H

#include "pose_math.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Placement {
    PmCartesian tran;
    double a, b, c;
    double u, v, w;
} Placement;

/* All nine coordinates to 0.0. */
void placementZero(Placement *pose);
/* out = p1 + p2 and out = p1 - p2, coordinate by coordinate; out may be p1. */
int placementAdd(const Placement *p1, const Placement *p2, Placement *out);
int placementSub(const Placement *p1, const Placement *p2, Placement *out);
/* self += other and self -= other. */
int placementSelfAdd(Placement *self, const Placement *other);
int placementSelfSub(Placement *self, const Placement *other);

/* Split into and join from three vectors (x, y, z), (a, b, c), (u, v, w). */
int placementToPmCartesian(const Placement *pose, PmCartesian *xyz, PmCartesian *abc, PmCartesian *uvw);
int pmCartesianToPlacement(const PmCartesian *xyz, const PmCartesian *abc, const PmCartesian *uvw,
                           Placement *pose);

/* One group of three coordinates: the Set calls take the source first, the
 * Get calls the record first. */
int placementSetXYZ(const PmCartesian *xyz, Placement *pose);
int placementSetABC(const PmCartesian *abc, Placement *pose);
int placementSetUVW(const PmCartesian *uvw, Placement *pose);
int placementGetXYZ(const Placement *pose, PmCartesian *xyz);
int placementGetABC(const Placement *pose, PmCartesian *abc);
int placementGetUVW(const Placement *pose, PmCartesian *uvw);

/* *magnitude = the Euclidean norm of the nine coordinates. */
int placementMagnitude(const Placement *pose, double *magnitude);
/* 1 when pose is not null and no coordinate is NaN (infinities are valid). */
int placementValid(const Placement *pose);

#ifdef __cplusplus
}
#endif

#endif
