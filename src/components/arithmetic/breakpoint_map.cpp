// Maps `in` through a broken line of pincount (x, y) breakpoints (io pins,
// x ascending): below the first x the first y, at or above the last x the
// last y, linear in between. The segment used last is remembered and each
// search starts from it.
#include "frame/module_file.hpp"

namespace {

constexpr int max_points = 16;

struct breakpoint_map {
    float_io x[max_points];
    float_io y[max_points];
    float_in in;
    float_out out;
    float_io out_io;
    int32_t segment; // breakpoint at the left end of the segment used last
    frame::locals_pincount local;
};

void init(breakpoint_map &ip) { ip.segment = 0; }

void update(breakpoint_map &ip, long) {
    // The instance has 2 to 16 breakpoints (setup refuses fewer); the walks
    // below are bounded by the pins made even if x changes under them.
    int n = ip.local.pincount;
    if (n < 2) n = 2;
    if (n > max_points) n = max_points;
    double v = ip.in.get();
    if (!(v < ip.x[n - 1].get())) {
        ip.out.set(ip.y[n - 1].get());
    } else if (v <= ip.x[0].get()) {
        ip.out.set(ip.y[0].get());
    } else {
        int s = ip.segment;
        if (s < 0) s = 0;
        if (s > n - 2) s = n - 2;
        while (s < n - 2 && v > ip.x[s + 1].get()) ++s;
        while (s > 0 && v < ip.x[s].get()) --s;
        ip.segment = s;
        double x0 = ip.x[s].get();
        double t = (v - x0) / (ip.x[s + 1].get() - ip.x[s].get());
        ip.out.set(ip.y[s].get() + t * (ip.y[s + 1].get() - ip.y[s].get()));
    }
    ip.out_io.set(ip.out.get());
}

// One breakpoint makes no segment: such an instance is refused.
int setup(breakpoint_map &ip, const char *name, int, char *const *) {
    if (ip.local.pincount <= 1) {
        hal_print_msg(RTAPI_MSG_ERR, "%s: %s: pincount=%d refused: at least 2 breakpoints are needed",
                      frame::component_name, name, ip.local.pincount);
        return -22;
    }
    return 0;
}

constexpr auto block = frame::block<breakpoint_map>(
    frame::pins(frame::pin<&breakpoint_map::x>("%s.x-val-%02d"),
                frame::pin<&breakpoint_map::y>("%s.y-val-%02d"),
                frame::pin<&breakpoint_map::in>("%s.in"),
                frame::pin<&breakpoint_map::out>("%s.out"),
                frame::pin<&breakpoint_map::out_io>("%s.out-io")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)))
    .with_pincount(4, max_points)
    .with_init(init)
    .with_setup(setup);

} // namespace

FRAME_MODULE_PINCOUNT(block)
