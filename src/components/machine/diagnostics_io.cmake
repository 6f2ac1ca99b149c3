# Fault provokers and the exception monitor; the thread creator and the API
# demonstrations; hardware I/O.
set(dx ${CMAKE_CURRENT_LIST_DIR})
add_module(exception_watch SOURCES ${dx}/exception_watch.cpp)
add_module(stall_injector SOURCES ${dx}/stall_injector.cpp)
add_module(die SOURCES ${dx}/die.cpp)
add_module(threads SOURCES ${dx}/threads.cpp)
add_module(creation_args_demo SOURCES ${dx}/creation_args_demo.cpp)
add_block(${dx}/invocation_counter.cpp CLASSIC invocation_counter ACCESSOR invocation_counterv2)
add_module(funct_kinds_showcase SOURCES ${dx}/funct_kinds_showcase.cpp)
add_module(heap_exercise SOURCES ${dx}/heap_exercise.cpp)
add_module(remote SOURCES ${dx}/remote.cpp)
add_module(soc_pin_bank SOURCES ${dx}/soc_pin_bank.cpp)
add_module(lpt_detect SOURCES ${dx}/lpt_detect.cpp)
