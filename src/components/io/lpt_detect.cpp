// Parallel-port probe stub: registers its component and reports it ready; it
// probes nothing, makes no pins and exports no funct.
#include "frame/legacy.hpp"

namespace {

int app_main() {
    frame::component_id = frame::legacy::init(frame::component_name);
    if (frame::component_id < 0) {
        rtapi_print_msg(RTAPI_MSG_ERR, "LPT_DETECT: ERROR: hal_init() failed\n");
        return -1;
    }
    halg_ready(1, frame::component_id);
    return 0;
}

} // namespace

FRAME_HANDWRITTEN_MODULE(app_main, frame::app_exit)
