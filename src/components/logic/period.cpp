// Shows the calling thread's nominal and measured periods, in ns.
#include "frame/module_file.hpp"

namespace {

struct period_show {
    float_out period_ns;
    float_out actual_period_ns;
    frame::locals local;
};

void update(period_show &ip, long period, const funct_args *fa) {
    // The nominal period, in ns, is narrowed to int32_t before it becomes a double, so only its
    // low 32 bits, read as signed, reach the pin.
    ip.period_ns.set(static_cast<double>(static_cast<int32_t>(period)));
    // The measured period comes from the funct arguments, the third parameter this funct takes
    // besides the nominal period.
    ip.actual_period_ns.set(static_cast<double>(frame::funct_args_actual_period(fa)));
}

constexpr auto block = frame::block<period_show>(
    frame::pins(frame::pin<&period_show::period_ns>("%s.period-ns"),
                frame::pin<&period_show::actual_period_ns>("%s.actual-period-ns")),
    frame::functs(frame::funct<update>("%s.funct", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
