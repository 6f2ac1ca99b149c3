// Six-step commutator: trapezoidal commutation of a three-phase brushless
// motor from its three hall sensors. The hall code selects, through one of
// 48 wiring patterns, the two phases that get value with opposite signs
// (the sign swapped when dir is set); the third phase gets 0.0. A pattern
// above 47 is reported and corrected to 0, the outputs left as they are.
#include "frame/module_file.hpp"
#include "hall_step_table.hpp"

namespace {

struct sixstep_commutator {
    bit_in hall1, hall2, hall3;
    float_in value;
    bit_in dir;
    float_out a_value, b_value, c_value;
    u32_io pattern;
    frame::locals local;
};

double phase(uint32_t word, uint32_t plus, uint32_t minus, double v) {
    if (word & plus) return v;
    if (word & minus) return -v;
    return 0.0;
}

void update(sixstep_commutator &ip, long) {
    const uint32_t pattern = ip.pattern.get();
    if (pattern >= sixstep::patterns) {
        rtapi_print_msg(RTAPI_MSG_ERR, "Only step patterns 0-47 are allowed, you have requested pattern %i\n",
                        static_cast<int>(pattern));
        ip.pattern.set(0);
        return;
    }
    const int h = (ip.hall1.get() ? 4 : 0) + (ip.hall2.get() ? 2 : 0) + (ip.hall3.get() ? 1 : 0);
    double v = ip.value.get();
    if (ip.dir.get()) v = -v;
    const uint32_t w = sixstep::hall_step_table[pattern][h];
    ip.a_value.set(phase(w, sixstep::a_plus, sixstep::a_minus, v));
    ip.b_value.set(phase(w, sixstep::b_plus, sixstep::b_minus, v));
    ip.c_value.set(phase(w, sixstep::c_plus, sixstep::c_minus, v));
}

using R = sixstep_commutator;
constexpr auto block = frame::block<R>(
    frame::pins(frame::pin<&R::hall1>("%s.hall1"),
                frame::pin<&R::hall2>("%s.hall2"),
                frame::pin<&R::hall3>("%s.hall3"),
                frame::pin<&R::value>("%s.value"),
                frame::pin<&R::dir>("%s.dir"),
                frame::pin<&R::a_value>("%s.A-value"),
                frame::pin<&R::b_value>("%s.B-value"),
                frame::pin<&R::c_value>("%s.C-value"),
                frame::pin<&R::pattern>("%s.pattern", sixstep::default_pattern)),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
