/* Stand-in math library: the rtapi_ names of the libm functions on doubles. */
#include <math.h>

double rtapi_sin(double x) { return sin(x); }
double rtapi_cos(double x) { return cos(x); }
double rtapi_sqrt(double x) { return sqrt(x); }
double rtapi_pow(double x, double y) { return pow(x, y); }
double rtapi_fabs(double x) { return fabs(x); }
double rtapi_floor(double x) { return floor(x); }
double rtapi_ceil(double x) { return ceil(x); }
double rtapi_fmin(double x, double y) { return fmin(x, y); }
double rtapi_fmax(double x, double y) { return fmax(x, y); }
