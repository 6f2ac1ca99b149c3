/* Arithmetic and access on the pose record. x, y, z go through the
 * pose-math vector calls; a .. w are handled here, in that order. */
#include "placement.h"

#include <stddef.h>

void placementZero(Placement *pose) {
    pose->tran.x = pose->tran.y = pose->tran.z = 0.0;
    pose->a = pose->b = pose->c = 0.0;
    pose->u = pose->v = pose->w = 0.0;
}

/* The translation part goes through pmCartCartAdd, and a to w are added field by field, so a pose
   (1, 2, 3, a=10) plus (1, 1, 1, a=5) gives (2, 3, 4, a=15). */
int placementAdd(const Placement *p1, const Placement *p2, Placement *out) {
    pmCartCartAdd(&p1->tran, &p2->tran, &out->tran);
    /* Each of a to w reads both inputs before writing the same field of out, so these lines still
       hold when out is p1 or p2. */
    out->a = p1->a + p2->a;
    out->b = p1->b + p2->b;
    out->c = p1->c + p2->c;
    out->u = p1->u + p2->u;
    out->v = p1->v + p2->v;
    out->w = p1->w + p2->w;
    return 0;
}

int placementSub(const Placement *p1, const Placement *p2, Placement *out) {
    pmCartCartSub(&p1->tran, &p2->tran, &out->tran);
    out->a = p1->a - p2->a;
    out->b = p1->b - p2->b;
    out->c = p1->c - p2->c;
    out->u = p1->u - p2->u;
    out->v = p1->v - p2->v;
    out->w = p1->w - p2->w;
    return 0;
}

/* Passes self as both the first operand and the output, so it relies on placementAdd accepting out
   equal to p1. */
int placementSelfAdd(Placement *self, const Placement *other) { return placementAdd(self, other, self); }

int placementSelfSub(Placement *self, const Placement *other) { return placementSub(self, other, self); }

/* Copies three scalars into a vector; it fills the abc and uvw groups, which are stored as
   separate fields rather than as a PmCartesian. */
static void set3(PmCartesian *to, double x, double y, double z) {
    to->x = x;
    to->y = y;
    to->z = z;
}

int placementToPmCartesian(const Placement *pose, PmCartesian *xyz, PmCartesian *abc, PmCartesian *uvw) {
    *xyz = pose->tran;
    set3(abc, pose->a, pose->b, pose->c);
    set3(uvw, pose->u, pose->v, pose->w);
    return 0;
}

/* Reverses placementToPmCartesian: x, y, z of abc become a, b, c, and x, y, z of uvw become u, v,
   w. */
int pmCartesianToPlacement(const PmCartesian *xyz, const PmCartesian *abc, const PmCartesian *uvw,
                           Placement *pose) {
    pose->tran = *xyz;
    pose->a = abc->x;
    pose->b = abc->y;
    pose->c = abc->z;
    pose->u = uvw->x;
    pose->v = uvw->y;
    pose->w = uvw->z;
    return 0;
}

/* Writes only the translation; the six other coordinates keep their values. */
int placementSetXYZ(const PmCartesian *xyz, Placement *pose) {
    pose->tran = *xyz;
    return 0;
}

int placementSetABC(const PmCartesian *abc, Placement *pose) {
    pose->a = abc->x;
    pose->b = abc->y;
    pose->c = abc->z;
    return 0;
}

int placementSetUVW(const PmCartesian *uvw, Placement *pose) {
    pose->u = uvw->x;
    pose->v = uvw->y;
    pose->w = uvw->z;
    return 0;
}

int placementGetXYZ(const Placement *pose, PmCartesian *xyz) {
    *xyz = pose->tran;
    return 0;
}

int placementGetABC(const Placement *pose, PmCartesian *abc) {
    set3(abc, pose->a, pose->b, pose->c);
    return 0;
}

int placementGetUVW(const Placement *pose, PmCartesian *uvw) {
    set3(uvw, pose->u, pose->v, pose->w);
    return 0;
}

/* The nine coordinates in their fixed order: tran.x, tran.y, tran.z, a .. w. */
static void coordinates(const Placement *pose, double q[9]) {
    /* placementMagnitude and placementValid both read the pose through this array. */
    q[0] = pose->tran.x;
    q[1] = pose->tran.y;
    q[2] = pose->tran.z;
    q[3] = pose->a;
    q[4] = pose->b;
    q[5] = pose->c;
    q[6] = pose->u;
    q[7] = pose->v;
    q[8] = pose->w;
}

int placementMagnitude(const Placement *pose, double *magnitude) {
    double q[9];
    coordinates(pose, q);
    double sum = 0.0;
    /* For tran (3, 4, 0) and zeros elsewhere, the sum is 25 and the magnitude is 5. */
    for (int i = 0; i < 9; ++i) sum = sum + q[i] * q[i];
    *magnitude = pmSqrt(sum);
    return 0;
}

int placementValid(const Placement *pose) {
    /* Null is checked before coordinates is called, so a null pose returns 0 without any read. */
    if (pose == NULL) return 0;
    double q[9];
    coordinates(pose, q);
    for (int i = 0; i < 9; ++i) {
        if (!(q[i] == q[i])) return 0; /* unordered: NaN */
    }
    return 1;
}
