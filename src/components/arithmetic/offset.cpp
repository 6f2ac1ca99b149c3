// Offset with a feedback path: out = in + offset and fb-out = fb-in - offset,
// each written by its own funct so the two paths can run in different threads.
#include "frame/module_file.hpp"

namespace {

struct offset_rec {
    float_in offset;
    float_in in;
    float_out out;
    float_in fb_in;
    float_out fb_out;
    frame::locals local;
};

void update_output(offset_rec &ip, long) { ip.out.set(ip.in.get() + ip.offset.get()); }

void update_feedback(offset_rec &ip, long) { ip.fb_out.set(ip.fb_in.get() - ip.offset.get()); }

constexpr auto block = frame::block<offset_rec>(
    frame::pins(frame::pin<&offset_rec::offset>("%s.offset"),
                frame::pin<&offset_rec::in>("%s.in"),
                frame::pin<&offset_rec::out>("%s.out"),
                frame::pin<&offset_rec::fb_in>("%s.fb-in"),
                frame::pin<&offset_rec::fb_out>("%s.fb-out")),
    frame::functs(frame::funct<update_output>("%s.update-output", frame::uses_fp),
                  frame::funct<update_feedback>("%s.update-feedback", frame::uses_fp)));

} // namespace

FRAME_MODULE(block)
