// Internal state of the stand-in platform.
#pragma once

#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "standin/platform.hpp"

namespace standin {

struct pin_rec {
    std::string name;
    int type = 0;
    int dir = 0;
    int owner = 0;
    uint32_t desc = 0;            // descriptor offset (the pin_handle)
    uint32_t own_cell = 0;        // the pin's own cell, used while unlinked
    void **classic_field = nullptr; // record field the core keeps pointed at the cell
    std::string signal;
};

struct param_rec {
    std::string name;
    int type;
    int dir;
    int owner;
    void *addr;
};

struct signal_rec {
    std::string name;
    int type = 0;
    uint32_t cell = 0;
};

struct funct_rec {
    std::string name;
    int kind = 0; // 1 thread funct, 2 user funct, 0 legacy
    hal_xfunct_t xfn = nullptr;
    hal_ufunct_t ufn = nullptr;
    hal_legacy_funct_t lfn = nullptr;
    void *arg = nullptr;
    int uses_fp = 0;
    int owner = 0;
    funct_object *obj = nullptr;
};

struct thread_rec {
    std::string name;
    int32_t period = 0;
    int uses_fp = 1; // as asked of hal_create_xthread
    int cpu = -1;
    thread_object *obj = nullptr;
    std::vector<std::string> functs;
};

struct component_rec {
    int id = 0;
    std::string name;
    int kind = 0;
    hal_constructor_t ctor = nullptr;
    hal_destructor_t dtor = nullptr;
    bool ready = false;
    std::string module;
};

struct instance_rec {
    int id = 0;
    std::string name;
    int comp_id = 0;
    void *rec = nullptr;
    int size = 0;
};

// A halg_malloc block and the module that asked for it (while loading or
// making an instance).
struct block_rec {
    std::string module;
    uint32_t off = 0;
    size_t size = 0;
};

struct failure {
    std::string call;
    int skip;
    int code;
    int hal_errno;
};

struct rtapi_segment {
    int id;
    int key;
    unsigned long size;
    void *mem;
    int users;
};

struct loaded_module;

struct core_state {
    char *base = nullptr;
    size_t used = 0;
    int next_id = 100;
    int hal_errno = 0;
    int msg_level = RTAPI_MSG_ERR;
    int argv_copies = 0;
    int current_task = 0;
    int64_t fake_time_ns = -1;
    bool threads_stopped = false;
    std::string loading_module;
    std::string allocating_module; // module whose code runs in load or instantiate
    std::vector<block_rec> blocks;
    std::list<pin_rec> pins;
    std::list<param_rec> params;
    std::list<signal_rec> signals;
    std::list<funct_rec> functs;
    std::list<thread_rec> threads;
    std::list<component_rec> components;
    std::list<instance_rec> instances;
    std::vector<failure> failures;
    std::mutex log_mutex; // guards messages and calls
    std::vector<message> messages;
    std::vector<std::string> calls;
    std::vector<rtapi_segment> rtapi_segments;
};

core_state &core();
void segment_init();
void segment_reset();
void *shm_alloc(size_t size);
uint32_t shm_off(const void *p);
uint32_t shm_name(const std::string &s);
bool injected(const std::string &call, int *code);
// Removes a component with its instances (each destructor called first) and
// every object they own.
int remove_component(int comp_id);
int remove_instance(instance_rec &in, hal_destructor_t dtor);
void remove_owned(int owner);
// Exception handler, created-thread and RTAPI-heap state (extras.cpp).
int count_stats_update();
void extras_reset();

} // namespace standin
