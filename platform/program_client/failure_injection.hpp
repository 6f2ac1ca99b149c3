// Failure injection for the stand-in client libraries, driven from outside
// the process so that a test can make a program's HAL calls fail:
//
//   STANDIN_HAL_FAIL="<call>[:<skip>[:<errno>]][,<call>...]"
//
// makes the (skip+1)-th call of <call> in this process fail with the
// negative errno value given (default -12, out of memory). The calls that
// look at it: "hal_xinit", "halg_malloc", "halx_pin_float_newf".
#pragma once

namespace standin::client {

// True when this call of `call` is to fail; `code` gets the negative errno
// value to fail with. The variable is read again whenever it changes, which
// starts the counts afresh.
bool injected_failure(const char *call, int &code);

} // namespace standin::client
