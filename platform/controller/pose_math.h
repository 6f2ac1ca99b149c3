/* Stand-in for the controller's pose-math library: the Cartesian vector
 * types and the few calls the pose helpers make. */
#ifndef STANDIN_POSE_MATH_H
#define STANDIN_POSE_MATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* A plain Cartesian vector. */
typedef struct PmCartesian {
    double x, y, z;
} PmCartesian;

/* out = a + b, component by component; out may be a or b. Returns 0. */
int pmCartCartAdd(const PmCartesian *a, const PmCartesian *b, PmCartesian *out);
/* out = a - b, component by component; out may be a or b. Returns 0. */
int pmCartCartSub(const PmCartesian *a, const PmCartesian *b, PmCartesian *out);
double pmSqrt(double x);

#ifdef __cplusplus
}

/* The class form of a Cartesian vector. */
class PM_CARTESIAN {
  public:
    PM_CARTESIAN() : x(0.0), y(0.0), z(0.0) {}
    PM_CARTESIAN(double _x, double _y, double _z) : x(_x), y(_y), z(_z) {}
    double x, y, z;
};
#endif

#endif
