// master_slave_gearingv2: the gearing block in the accessor pin model, one
// instance per request. All instances hang on one circular list of records in
// HAL shared memory, linked by offsets from hal_shmem_base, and one pair of
// functs, exported once at load, walks the list: adding an instance adds no
// funct to any thread. The two functs may run on two threads and share no
// lock (see gearing.hpp for the words that cross between them).
//
// The list is changed only in the host's context (instantiate and delete) while
// the functs may be walking it:
//  - a record is self-linked as soon as it exists, so removing one that was
//    never added changes nothing;
//  - a new record is complete before the release store that publishes it;
//    walkers read every link with an acquire load;
//  - removal unlinks the record but leaves its forward link, so a walker
//    standing on it still finds the way back to the head, and waits until
//    neither funct is in a walk that may have seen it before the record is
//    self-linked and handed back.
#include <sched.h>

#include "frame/module_file.hpp"
#include "gearing.hpp"

namespace {

using gearing::encoder_pair;
using gearing::shm_links;

// ---- barrier operations ------------------------------------------------------
// Orderings on the atomic words themselves, so the thread sanitizer checks
// them. On 32-bit ARM (v7, no acquire/release instructions) they compile to
// exactly the barrier sequences asked for:
//   acquire load of the doubleword        ldrexd; dmb ish
//   sequentially consistent exchange      dmb ish; ldrexd/strexd loop; dmb ish
//   sequentially consistent word load     dmb ish; ldr; dmb ish
//   sequentially consistent word store    dmb ish; str; dmb ish
// Always inlined, so each funct is a single function in every build.
#define GEARING_INLINE inline __attribute__((always_inline))

GEARING_INLINE uint64_t u64_exclusive_load(const uint64_t *p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
GEARING_INLINE void u64_exclusive_store(uint64_t *p, uint64_t v) {
    (void)__atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); // exclusive load/store until it holds
}
GEARING_INLINE int32_t s32_barrier_load(const int32_t *p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
GEARING_INLINE void s32_barrier_store(int32_t *p, int32_t v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }

// ---- the instance list -------------------------------------------------------

shm_links instance_list_head;

// A funct's walk counter: odd while the funct walks the list. Each funct runs
// on one thread at a time (the HAL puts a funct on at most one thread), so
// only that thread changes its counter; a removal reads it with a
// read-modify-write that adds nothing.
enum walker { sample_walker, update_walker };
uint32_t walk_count[2];

// The head's link. On a 32-bit system it is the head's offset from
// hal_shmem_base, wrapping; with wider addresses the head may lie more than
// 4 GiB away, and 0 stands for it (no record lies at offset 0, where the HAL
// keeps its own header).
uint32_t head_link() {
    if constexpr (sizeof(void *) == 4)
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&instance_list_head) -
                                     reinterpret_cast<uintptr_t>(hal_shmem_base));
    else
        return 0;
}
GEARING_INLINE uint32_t link_of(const shm_links *l) {
    if (l == &instance_list_head) return head_link();
    return static_cast<uint32_t>(reinterpret_cast<const char *>(l) - hal_shmem_base);
}
shm_links *at(uint32_t link) {
    if (link == head_link()) return &instance_list_head;
    return reinterpret_cast<shm_links *>(hal_shmem_base + link);
}

GEARING_INLINE uint32_t load_link(const uint32_t *l) { return __atomic_load_n(l, __ATOMIC_ACQUIRE); }
void store_link(uint32_t *l, uint32_t v) { __atomic_store_n(l, v, __ATOMIC_RELEASE); }

void shm_list_init(shm_links *r) {
    store_link(&r->next_offset, link_of(r));
    store_link(&r->prev_offset, link_of(r));
}

// Inserts r after the head. r's own links are set first; the head's forward
// link, written last of the two a walker follows, publishes it.
void shm_list_add(shm_links *r, shm_links *head) {
    uint32_t first = load_link(&head->next_offset);
    store_link(&r->next_offset, first);
    store_link(&r->prev_offset, link_of(head));
    store_link(&head->next_offset, link_of(r));
    store_link(&at(first)->prev_offset, link_of(r));
}

// Takes r out of the list; r keeps its forward link for a walker on it.
void shm_list_unlink(shm_links *r) {
    uint32_t next = load_link(&r->next_offset);
    uint32_t prev = load_link(&r->prev_offset);
    store_link(&at(prev)->next_offset, next);
    store_link(&at(next)->prev_offset, prev);
}

// A walk and a removal meet on the walker's counter, by read-modify-writes
// on it that are sequentially consistent: the removal's comes either before
// the walk's increment (then the removal's unlinking happens before the walk
// reads its first link, and the walk never meets the record) or after it
// (then the removal sees the walk in progress and waits for its end).
GEARING_INLINE void walk_begin(walker w) { __atomic_fetch_add(&walk_count[w], 1u, __ATOMIC_SEQ_CST); }
GEARING_INLINE void walk_end(walker w) { __atomic_fetch_add(&walk_count[w], 1u, __ATOMIC_RELEASE); }

// Waits, in the host's context, until every walk that was in progress when the
// record was unlinked has ended. Bounded: false after about two seconds.
bool wait_for_walkers() {
    constexpr int64_t limit_ns = 2000000000;
    constexpr long poll_limit = 20000000; // also ends the wait where time stands still
    for (uint32_t &count : walk_count) {
        // Adds nothing: it reads the counter at its place in the counter's
        // own order, after the unlinking stores.
        uint32_t seen = __atomic_fetch_add(&count, 0u, __ATOMIC_SEQ_CST);
        if ((seen & 1) == 0) continue;
        int64_t start = rtapi_get_time();
        for (long polls = 0; __atomic_load_n(&count, __ATOMIC_ACQUIRE) == seen; ++polls) {
            if (polls >= poll_limit || rtapi_get_time() - start > limit_ns) return false;
            sched_yield();
        }
    }
    return true;
}

// ---- the functs -----------------------------------------------------------------

GEARING_INLINE encoder_pair &record_at(uint32_t link) { return *reinterpret_cast<encoder_pair *>(hal_shmem_base + link); }

GEARING_INLINE void sample_one(encoder_pair &r) {
    int32_t raw = s32_barrier_load(&r.raw_error);
    uint64_t inc = u64_exclusive_load(&r.increments);
    int32_t master_increment = static_cast<int32_t>(static_cast<uint32_t>(inc));
    int32_t slave_increment = static_cast<int32_t>(static_cast<uint32_t>(inc >> 32));
    bool a = r.master_a.get();
    bool b = r.master_b.get();
    uint8_t m = gearing::decode(r.master_state, a, b);
    if (r.enable.get()) {
        if (m & gearing::step_forward) raw = frame::wrapping_sub(raw, master_increment);
        else if (m & gearing::step_reverse) raw = frame::wrapping_add(raw, master_increment);
    }
    r.master_state = m;
    a = r.slave_a.get();
    b = r.slave_b.get();
    uint8_t s = gearing::decode(r.slave_state, a, b);
    if (s & gearing::step_forward) raw = frame::wrapping_add(raw, slave_increment);
    else if (s & gearing::step_reverse) raw = frame::wrapping_sub(raw, slave_increment);
    s32_barrier_store(&r.raw_error, raw);
    r.slave_state = s;
}

GEARING_INLINE void update_one(encoder_pair &r) {
    int32_t raw = s32_barrier_load(&r.raw_error);
    // The divisor of the previous call; 0 leaves the output as it is.
    if (r.error_scale > 0.0) r.error.set(static_cast<double>(raw) / r.error_scale);
    uint32_t master_teeth = r.master_teeth.get();
    uint32_t slave_ppr = r.slave_ppr.get();
    uint32_t slave_teeth = r.slave_teeth.get();
    uint32_t master_ppr = r.master_ppr.get();
    uint32_t master_increment = frame::wrapping_mul(master_teeth, slave_ppr);
    uint32_t slave_increment = frame::wrapping_mul(slave_teeth, master_ppr);
    master_ppr = r.master_ppr.get();
    slave_ppr = r.slave_ppr.get();
    slave_teeth = r.slave_teeth.get();
    r.error_scale = gearing::error_divisor(master_ppr, slave_ppr, slave_teeth);
    u64_exclusive_store(&r.increments, (static_cast<uint64_t>(slave_increment) << 32) | master_increment);
}

// Every instance, the most recently made first, until the walk is back at
// the head (the functs' argument).
template <void (*each)(encoder_pair &), walker w> GEARING_INLINE int walk(void *arg, const funct_args *) {
    const shm_links *head = static_cast<const shm_links *>(arg);
    const uint32_t end = link_of(head);
    walk_begin(w);
    for (uint32_t l = load_link(&head->next_offset); l != end;) {
        encoder_pair &r = record_at(l);
        each(r);
        l = load_link(&r.links.next_offset);
    }
    walk_end(w);
    return 0;
}

extern "C" int sample_encoder_pairs(void *arg, const funct_args *fa) { return walk<sample_one, sample_walker>(arg, fa); }
extern "C" int update_encoder_pairs(void *arg, const funct_args *fa) { return walk<update_one, update_walker>(arg, fa); }

// ---- instances --------------------------------------------------------------------

const char *const module_name = "master_slave_gearingv2";

// The increment word lies at a multiple of 8 in the record (gearing.hpp), so
// the record's own address decides.
bool aligned(const void *record) { return reinterpret_cast<uintptr_t>(record) % 8 == 0; }

// The ten pins in order; the HAL error number (negative) at the first that
// cannot be made, else 0.
int make_pins(encoder_pair &r, int owner, const char *name) {
    struct bit_pin { frame::accessor::pin<hal_bit_t, HAL_IN> encoder_pair::*field; const char *fmt; };
    struct u32_pin { frame::accessor::pin<hal_u32_t, HAL_IO> encoder_pair::*field; const char *fmt; };
    static const bit_pin inputs[] = {{&encoder_pair::master_a, "%s.master-A"}, {&encoder_pair::master_b, "%s.master-B"},
                                     {&encoder_pair::slave_a, "%s.slave-A"}, {&encoder_pair::slave_b, "%s.slave-B"},
                                     {&encoder_pair::enable, "%s.enable"}};
    static const u32_pin settings[] = {{&encoder_pair::master_ppr, "%s.master-ppr"},
                                       {&encoder_pair::slave_ppr, "%s.slave-ppr"},
                                       {&encoder_pair::master_teeth, "%s.master-teeth"},
                                       {&encoder_pair::slave_teeth, "%s.slave-teeth"}};
    auto failed = [](pin_handle h) {
        if (!frame::pin_handle_is_null(h)) return 0;
        int e = *_halerrno_location();
        return e < 0 ? e : -1; // never report a missing pin as success
    };
    for (const bit_pin &p : inputs)
        if (int e = failed((r.*p.field).handle = halxd_pin_bit_newf(HAL_IN, owner, 0, p.fmt, name))) return e;
    if (int e = failed(r.error.handle = halxd_pin_float_newf(HAL_OUT, owner, 0.0, "%s.error", name))) return e;
    for (const u32_pin &p : settings)
        if (int e = failed((r.*p.field).handle = halxd_pin_u32_newf(HAL_IO, owner, 0, p.fmt, name))) return e;
    return 0;
}

int instantiate_encoder_pair(const int argc, char *const *argv) {
    if (argc < 2) {
        hal_print_loc(RTAPI_MSG_ERR, "instantiate_encoder_pair", __LINE__, "HAL error:", "ERROR: insufficient args in argv");
        *_halerrno_location() = -22;
        return -22;
    }
    const char *name = argv[1];
    void *mem = nullptr;
    int inst_id = halg_inst_create(1, name, frame::component_id, sizeof(encoder_pair), &mem);
    if (inst_id < 0) return inst_id;
    int err;
    encoder_pair *r = nullptr;
    if (!aligned(mem)) {
        err = -22; // an exclusive 64-bit access to it would fault
    } else {
        r = static_cast<encoder_pair *>(mem);
        shm_list_init(&r->links);
        r->inst_id = inst_id;
        err = make_pins(*r, inst_id, name);
    }
    if (err != 0) {
        hal_print_loc(RTAPI_MSG_ERR, "instantiate_encoder_pair", __LINE__, "HAL error:", "%s: ERROR: export(%s) failed",
                      module_name, name);
        *_halerrno_location() = err;
        return err;
    }
    r->master_state = 0;
    r->slave_state = 0;
    __atomic_store_n(&r->increments, uint64_t{0}, __ATOMIC_RELAXED);
    __atomic_store_n(&r->raw_error, 0, __ATOMIC_RELAXED);
    r->error_scale = 1.0; // steps weigh nothing until the first update
    shm_list_add(&r->links, &instance_list_head);
    return 0;
}

int delete_encoder_pair(const char *name, void *inst, const int) {
    if (!aligned(inst)) return 0; // refused at creation: never linked
    encoder_pair *r = static_cast<encoder_pair *>(inst);
    shm_list_unlink(&r->links);
    if (!wait_for_walkers()) {
        // Keep the forward link: a walker still on the record gets home.
        rtapi_print_msg(RTAPI_MSG_ERR, "MASTER_SLAVE_GEARINGV2: ERROR: delete(%s): a funct is still walking the instances\n",
                        name);
        return 0;
    }
    shm_list_init(&r->links);
    return 0;
}

int export_walk(hal_xfunct_t fn, int uses_fp, const char *fmt) {
    funct_export_record rec{};
    rec.type = FS_XTHREADFUNC;
    rec.funct.thread = fn;
    rec.arg = &instance_list_head;
    rec.uses_fp = uses_fp;
    rec.reentrant = 0;
    rec.owner_id = frame::component_id;
    return hal_export_xfunctf(&rec, fmt, "master-slave-gearingv2");
}

} // namespace

FRAME_MODINFO(author, "Orvane HAL developers")
FRAME_MODINFO(description, "Master Slave Gearing Module for HAL")
FRAME_MODINFO(license, "GPL")
FRAME_ENTRY_NAMES()
FRAME_EXPORTS_END()
FRAME_MODULE_NAME_DEF()
FRAME_TAGS_ACCESSOR()

extern "C" int rtapi_app_main(void) {
    shm_list_init(&instance_list_head);
    frame::component_id =
        hal_xinit(TYPE_RT, 0, 0, instantiate_encoder_pair, delete_encoder_pair, module_name);
    if (frame::component_id < 0) return frame::component_id;
    // A half-exported component is not left registered.
    if (int r = export_walk(update_encoder_pairs, 1, "%s.update")) {
        halg_exit(1, frame::component_id);
        return r < 0 ? r : -1;
    }
    if (int r = export_walk(sample_encoder_pairs, 0, "%s.sample")) {
        halg_exit(1, frame::component_id);
        return r < 0 ? r : -1;
    }
    halg_ready(1, frame::component_id);
    return 0;
}

extern "C" void rtapi_app_exit(void) { frame::app_exit(); }
