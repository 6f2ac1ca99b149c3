// The oscilloscope sampler with this test as its front end: the test writes
// the shared block, runs "scope.sample" on a thread of the stand-in and reads
// the ring and the state words back.
#include <cstring>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "waveform_block.h"

namespace {

using testing_support::platform_test;

// Fill byte written over the whole ring before sampling. A slot still holding it in all 8 bytes
// was never written by the sampler. Bytes past a channel's size keep it too, so the tests can see
// how many bytes each channel copied.
constexpr uint8_t untouched = 0xAA;

// A channel: its type, the bytes it copies and its value cell.
struct channel {
    // HAL type code written into channel_type. The trigger test also uses 9, which is expected
    // never to fire.
    int type;
    // Byte count written into channel_size. A channel with size 0 takes no slot: the channel-set
    // test counts only channels with a nonzero size as active.
    uint8_t size;
};

// Fixture playing the front end. load() maps the module's segment, channels() and configure() fill
// the block, start() and run() drive the funct, and state() and slot() read the results back.
class scope : public platform_test {
  protected:
    // Start of the mapped segment. It stays null until load() attaches.
    waveform_shared_block *block = nullptr;
    // Ring inside the same mapping at WAVEFORM_RING_OFFSET, 8 bytes per slot.
    uint8_t *ring = nullptr;
    // Value cells in HAL memory. cells[i] belongs to channel i+1, the channel that trigger_channel
    // i+1 names.
    std::vector<uint8_t *> cells;

    // Drops the test's own attachment first, then runs the base fixture's cleanup.
    void TearDown() override {
        detach();
        platform_test::TearDown();
    }
    // Drops the front end's attachment.
    void detach() {
        // segment is positive only after a successful rtapi_shmem_new, so detach can be called
        // again. The looped tests call it both before and after each case.
        if (segment > 0) rtapi_shmem_delete(segment, 1);
        segment = 0;
    }

    // Loads the module and attaches its segment as the front end does.
    void load(long samples) {
        ASSERT_EQ(standin::load("waveform_sampler", {"num_samples=" + std::to_string(samples)}), "");
        // Size 0 with the module's key attaches to the segment the module created. For 100 samples
        // the module asks for 100*8+264 = 1064 bytes.
        segment = rtapi_shmem_new(WAVEFORM_KEY, 1, 0);
        ASSERT_GT(segment, 0);
        void *p = nullptr;
        ASSERT_EQ(rtapi_shmem_getptr(segment, &p), 0);
        block = static_cast<waveform_shared_block *>(p);
        ring = static_cast<uint8_t *>(p) + WAVEFORM_RING_OFFSET;
        // The fill length comes from slot_count as the module laid it out, e.g. load(20) fills 160
        // bytes. Filling happens before the funct is put on the thread.
        memset(ring, untouched, size_t(block->slot_count) * 8);
        ASSERT_EQ(standin::add_funct("scope.sample", "t"), "");
    }

    // Channels 1.. in order, each with a value cell of its own in HAL memory.
    void channels(const std::vector<channel> &chs) {
        // Indices restart at 0 on each call, so cells always match the newest channel set.
        cells.clear();
        for (size_t i = 0; i < chs.size(); ++i) {
            // 8 bytes per cell, enough for the widest channel type.
            auto *cell = static_cast<uint8_t *>(halg_malloc(1, 8));
            cells.push_back(cell);
            // The module finds each cell by its offset from hal_shmem_base, not by pointer.
            // Entries past chs.size() keep whatever they held before.
            block->channel_offset[i] = static_cast<uint32_t>(cell - reinterpret_cast<uint8_t *>(hal_shmem_base));
            block->channel_type[i] = chs[i].type;
            block->channel_size[i] = chs[i].size;
        }
    }

    // trigger_channel defaults to 0. The refusal test accepts 0 and 16 but refuses 17 and -1.
    void configure(int32_t slots, int32_t record, int32_t pretrigger, int32_t trigger_channel = 0) {
        block->slots_per_sample = slots;
        block->record_length = record;
        block->pretrigger_samples = pretrigger;
        block->trigger_channel = trigger_channel;
    }

    // Copies only sizeof v bytes; the rest of trigger_level keeps its earlier contents. The s32
    // trigger case sets the high half to ones to show that only the first four bytes count.
    template <class T> void level(T v) { memcpy(block->trigger_level, &v, sizeof v); }
    // ch is zero-based: value(0, …) writes channel 1's cell.
    template <class T> void value(size_t ch, T v) { memcpy(cells[ch], &v, sizeof v); }

    // Acquire load, because the module writes capture_state from the thread running the funct.
    int32_t state() { return __atomic_load_n(&block->capture_state, __ATOMIC_ACQUIRE); }
    // The call that sees START only checks and sets up the capture. The tests expect no sample
    // yet, leaving PRETRIGGER, or IDLE for a refused start.
    void start() {
        block->capture_state = WAVEFORM_START;
        run();
    }
    uint8_t *slot(int i) { return ring + size_t(i) * 8; }
    // memcpy reads the 4 bytes without an aligned int32_t access into the byte ring.
    int32_t s32_at(int i) {
        int32_t v;
        memcpy(&v, slot(i), 4);
        return v;
    }
    bool slot_untouched(int i) {
        for (int b = 0; b < 8; ++b)
            if (slot(i)[b] != untouched) return false;
        return true;
    }

    // Id of the front end's attachment; 0 means none.
    int segment = 0;
};

// segment_size is slots*8 + 264. For 100 samples that is 1064, matching the size passed to
// rtapi_shmem_new in the logged call.
TEST_F(scope, load_lays_the_block_out) {
    load(100);
    EXPECT_EQ(block->segment_size, 100 * 8 + 264);
    EXPECT_EQ(block->slot_count, 100);
    EXPECT_EQ(block->decimation, 1);
    EXPECT_EQ(block->capture_state, 0);
    EXPECT_EQ(block->record_length, 0);
    EXPECT_TRUE(standin::component_ready("waveform_sampler"));
    EXPECT_TRUE(standin::has_message("WAVEFORM_SAMPLER: installed sample function\n", 4));
    bool exported = false, segment_made = false;
    for (auto &c : standin::calls()) {
        exported |= c.starts_with("hal_export_funct(scope.sample, 0, 0, ");
        segment_made |= c.starts_with("rtapi_shmem_new(848902, ") && c.ends_with(", 1064)");
    }
    EXPECT_TRUE(exported);
    EXPECT_TRUE(segment_made);
}

TEST_F(scope, module_file_declares_its_information_and_no_more) {
    load(10);
    const standin::module_info *m = standin::module("waveform_sampler");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->tags.empty());
    EXPECT_EQ(m->exports, (std::vector<std::string>{"rtapi_info_description", "rtapi_info_license",
                                                    "rtapi_info_type_num_samples", "rtapi_info_address_num_samples",
                                                    "rtapi_info_description_num_samples", "rtapi_app_main",
                                                    "rtapi_app_exit", "rtapi_fs_read", "rtapi_fs_write"}));
    // Each info symbol is a const char* variable, so its address is dereferenced once to reach the
    // text.
    auto text = [](const char *symbol) {
        return std::string(*static_cast<const char **>(standin::symbol("waveform_sampler", symbol)));
    };
    EXPECT_EQ(text("rtapi_info_description"), "Oscilloscope for Zeph HAL");
    EXPECT_EQ(text("rtapi_info_license"), "GPL");
    EXPECT_EQ(text("rtapi_info_type_num_samples"), "l");
    EXPECT_EQ(text("rtapi_info_description_num_samples"), "Number of samples in the shared memory block");
}

// With no num_samples the module uses 16000 slots: 16000*8 + 264 = 128264 bytes.
TEST_F(scope, default_sample_count) {
    ASSERT_EQ(standin::load("waveform_sampler"), "");
    segment = rtapi_shmem_new(WAVEFORM_KEY, 1, 0);
    void *p = nullptr;
    ASSERT_EQ(rtapi_shmem_getptr(segment, &p), 0);
    EXPECT_EQ(static_cast<waveform_shared_block *>(p)->segment_size, 16000 * 8 + 264);
    EXPECT_EQ(static_cast<waveform_shared_block *>(p)->slot_count, 16000);
}

TEST_F(scope, start_up_failures_release_what_was_obtained) {
    struct failure_case {
        const char *fail;           // call made to fail ("" for none)
        std::string samples;
        const char *message;
        bool segment_deleted;
    };
    // 536870880 slots need 536870880*8 + 264 = 4294967304 bytes, one past the 32-bit range. Like
    // -1, this count gets the shared-memory error.
    for (const auto &c : std::vector<failure_case>{
             {"hal_xinit", "100", "SCOPE: ERROR: hal_init() failed\n", false},
             {"rtapi_shmem_new", "100", "SCOPE: ERROR: failed to get shared memory\n", false},
             {"", "-1", "SCOPE: ERROR: failed to get shared memory\n", false},
             {"", "536870880", "SCOPE: ERROR: failed to get shared memory\n", false},
             {"hal_export_funct", "100", "WAVEFORM_SAMPLER: ERROR: sample funct export failed\n", true}}) {
        standin::reset();
        if (*c.fail) standin::fail_call(c.fail);
        int result = 0;
        EXPECT_NE(standin::load("waveform_sampler", {"num_samples=" + c.samples}, &result), "") << c.fail;
        EXPECT_EQ(result, -1) << c.fail;
        EXPECT_TRUE(standin::has_message(c.message, 1)) << c.fail << " " << c.samples;
        EXPECT_FALSE(standin::component_exists("waveform_sampler")) << c.fail;
        bool deleted = false, exited = false;
        for (auto &call : standin::calls()) {
            deleted |= call.starts_with("rtapi_shmem_delete(");
            exited |= call.starts_with("halg_exit(");
        }
        EXPECT_EQ(deleted, c.segment_deleted) << c.fail;
        EXPECT_EQ(exited, std::string(c.fail) != "hal_xinit") << c.fail;
    }
}

// The thread named in the block decides which thread the funct is removed from. An empty name
// leaves only the segment delete. A name filling all 44 bytes is used as exactly those 44 bytes.
TEST_F(scope, unload_takes_the_funct_off_the_named_thread) {
    struct unload_case {
        std::string thread_name; // as the front end leaves it in the block
        const char *expected_call;
    };
    const std::string full(44, 'x');
    for (const auto &c : std::vector<unload_case>{
             {"t", "hal_del_funct_from_thread(scope.sample, t)"},
             {"", nullptr},
             {full, nullptr}}) {
        standin::reset();
        ASSERT_EQ(standin::new_thread("t", 1000000), "");
        load(10);
        // Copies at most 44 bytes and adds no terminator, so the full-name case leaves the field
        // unterminated.
        memcpy(block->thread_name, c.thread_name.data(), std::min<size_t>(c.thread_name.size(), 44));
        // The test's attachment is released and the log cleared before unloading. That way the
        // calls seen are only the module's, and its segment delete can be checked as the last one.
        detach();
        standin::clear_log();
        ASSERT_EQ(standin::unload("waveform_sampler"), "");
        std::vector<std::string> seen;
        for (auto &call : standin::calls())
            if (!call.starts_with("halg_exit")) seen.push_back(call);
        ASSERT_FALSE(seen.empty());
        if (c.thread_name.empty()) {
            EXPECT_EQ(seen.size(), 1u);
        } else {
            // A name filling the field without an end is taken as the 44
            // bytes it holds, nothing beyond.
            EXPECT_EQ(seen[0], c.expected_call ? c.expected_call
                                               : "hal_del_funct_from_thread(scope.sample, " + full + ")");
        }
        EXPECT_TRUE(seen.back().starts_with("rtapi_shmem_delete(")) << seen.back();
        EXPECT_FALSE(standin::component_exists("waveform_sampler"));
        EXPECT_TRUE(standin::functs("scope").empty());
    }
}

// Eight channels but six slots. The size-0 channel and the U32 channel declared with 3 bytes get
// no slot; the other six fill slots 0 to 5 in order. Each copies only its size: 1 byte for the
// bit, 4 for 32-bit types, 8 for the rest.
TEST_F(scope, each_channel_kind_fills_its_own_slot) {
    load(20);
    channels({{HAL_BIT, 1}, {HAL_FLOAT, 8}, {HAL_S32, 4}, {HAL_S32, 0}, {HAL_U32, 4}, {HAL_S64, 8},
              {HAL_U64, 8}, {HAL_U32, 3}});
    value<uint8_t>(0, 1);
    value(1, -2.5);
    value<int32_t>(2, -7);
    value<int32_t>(3, 99);
    value<uint32_t>(4, 0xDEADBEEFu);
    value<int64_t>(5, -5000000000LL);
    value<uint64_t>(6, 0x0123456789ABCDEFull);
    value<uint32_t>(7, 55);
    configure(6, 3, 1);
    start();
    EXPECT_EQ(state(), WAVEFORM_PRETRIGGER);
    EXPECT_TRUE(slot_untouched(0)) << "the start takes no sample";
    run();
    // One working call after the start takes one sample of six slots, so next_slot moves from 0 to
    // 6.
    EXPECT_EQ(block->sample_count, 1);
    EXPECT_EQ(block->next_slot, 6);

    auto expect_slot = [&](int i, const void *v, size_t n) {
        EXPECT_EQ(memcmp(slot(i), v, n), 0) << "slot " << i;
        for (size_t b = n; b < 8; ++b) EXPECT_EQ(slot(i)[b], untouched) << "slot " << i << " byte " << b;
    };
    expect_slot(0, cells[0], 1);
    expect_slot(1, cells[1], 8);
    expect_slot(2, cells[2], 4);
    expect_slot(3, cells[4], 4);
    expect_slot(4, cells[5], 8);
    expect_slot(5, cells[6], 8);
    EXPECT_TRUE(slot_untouched(6));
}

// One load, captures of different channel sets one after the other: each
// start takes its own set, so a set of doublewords only and a mixed set
// each copy exactly their channels' bytes, whatever the capture before.
TEST_F(scope, each_start_takes_its_own_channel_set) {
    load(20);
    const std::vector<std::vector<channel>> sets = {
        {{HAL_FLOAT, 8}, {HAL_S64, 8}, {HAL_U64, 8}},
        {{HAL_BIT, 1}, {HAL_FLOAT, 8}, {HAL_U32, 0}, {HAL_U32, 4}},
        {{HAL_FLOAT, 8}},
        {{HAL_S32, 4}, {HAL_BIT, 1}},
    };
    for (size_t n = 0; n < sets.size(); ++n) {
        // Zeroes every size so channels left over from a larger earlier set count as unused.
        memset(block->channel_size, 0, sizeof block->channel_size);
        channels(sets[n]);
        int32_t active = 0;
        for (size_t i = 0; i < sets[n].size(); ++i) {
            // Fills cell i with the byte 0x11*(i+1), e.g. 0x22 for the second channel, so a slot
            // shows which channel it came from.
            memset(cells[i], int(0x11 * (i + 1)), 8);
            if (sets[n][i].size) ++active;
        }
        // Refills the ring so bytes from the previous capture cannot pass for this one's.
        memset(ring, untouched, size_t(block->slot_count) * 8);
        configure(active, 2, 1);
        start();
        ASSERT_EQ(state(), WAVEFORM_PRETRIGGER) << "set " << n;
        run();
        int s = 0;
        for (size_t i = 0; i < sets[n].size(); ++i) {
            const size_t size = sets[n][i].size;
            if (!size) continue;
            EXPECT_EQ(memcmp(slot(s), cells[i], size), 0) << "set " << n << " slot " << s;
            for (size_t b = size; b < 8; ++b)
                EXPECT_EQ(slot(s)[b], untouched) << "set " << n << " slot " << s << " byte " << b;
            ++s;
        }
        EXPECT_TRUE(slot_untouched(s)) << "set " << n;
        // RESET and one run bring the sampler back to IDLE before the next set starts.
        block->capture_state = WAVEFORM_RESET;
        run();
        ASSERT_EQ(state(), WAVEFORM_IDLE);
    }
}

// Samples start at 0, 3, 6 and then 0 again in a ring of 10 slots; slot 9
// is never written.
TEST_F(scope, sample_never_straddles_the_ring_end) {
    // With 3 slots per sample in 10 slots, a sample at 9 would need slots 9 to 11, so the fourth
    // sample goes to 0. With no trigger, the count stays 1 and first_slot follows the newest
    // sample.
    load(10);
    channels({{HAL_S32, 4}, {HAL_S32, 4}, {HAL_S32, 4}});
    configure(3, 3, 0);
    start();
    const int32_t expected_next[] = {3, 6, 0, 3, 6, 0, 3};
    const int32_t expected_first[] = {0, 3, 6, 0, 3, 6, 0};
    for (int i = 0; i < 7; ++i) {
        value<int32_t>(0, 100 + i);
        run();
        EXPECT_EQ(block->next_slot, expected_next[i]) << i;
        EXPECT_EQ(block->first_slot, expected_first[i]) << i;
        EXPECT_EQ(block->sample_count, 1) << i;
    }
    // Run i writes 100+i. Run 6 lands in slot 0 (106), run 4 in slot 3 (104) and run 5 in slot 6
    // (105).
    EXPECT_EQ(s32_at(0), 106);
    EXPECT_EQ(s32_at(3), 104);
    EXPECT_EQ(s32_at(6), 105);
    EXPECT_TRUE(slot_untouched(9));
}

// Values 1 to 7 go into 6 slots, so 7 wraps into slot 0. A rising edge needs a value strictly
// above 4, so 5 fires. The two pre-trigger samples 3 and 4 plus 5, 6 and 7 make the record of 5,
// starting at slot 2.
TEST_F(scope, record_from_pretrigger_to_end_wraps_round_the_ring) {
    load(6);
    channels({{HAL_S32, 4}});
    configure(1, 5, 2, 1);
    level<int32_t>(4);
    block->trigger_rising = 1;
    start();
    for (int32_t v = 1; v <= 7; ++v) {
        EXPECT_NE(state(), WAVEFORM_DONE) << v;
        value(0, v);
        run();
    }
    ASSERT_EQ(state(), WAVEFORM_DONE);
    ASSERT_EQ(block->sample_count, 5);
    std::vector<int32_t> record;
    // at steps through the ring and wraps after slot 5 to slot 0.
    for (int i = 0, at = block->first_slot; i < block->sample_count; ++i, at = at + 1 > 5 ? 0 : at + 1)
        record.push_back(s32_at(at));
    EXPECT_EQ(record, (std::vector<int32_t>{3, 4, 5, 6, 7}));
    // Done: the record stays as it is.
    value<int32_t>(0, 50);
    // In DONE, further calls take no sample, so slot 0 keeps 7.
    run(3);
    EXPECT_EQ(state(), WAVEFORM_DONE);
    EXPECT_EQ(s32_at(0), 7);
}

TEST_F(scope, pretrigger_zero_still_samples_once_before_waiting) {
    load(10);
    channels({{HAL_S32, 4}});
    configure(1, 4, 0);
    start();
    run();
    EXPECT_EQ(state(), WAVEFORM_WAITING);
    EXPECT_EQ(block->sample_count, 1);
    EXPECT_EQ(block->next_slot, 1);
}

// A trigger case: the channel, its level and edge, and the values it takes
// at consecutive working calls (the first is sampled in the pre-trigger
// state and only sets the edge memory). `fires_at` is the index of the value
// that triggers, -1 for none.
struct trigger_case {
    // Case label printed when the check fails.
    const char *what;
    channel ch;
    // Raw 8 bytes copied into trigger_level.
    uint64_t level;
    // 1 for a rising edge, 0 for falling.
    int rising;
    // Raw bit patterns; ch.size bytes of each go into the cell.
    std::vector<uint64_t> values;
    int fires_at;
};

// IEEE bit pattern of d, so float levels and values fit in uint64_t.
uint64_t bits(double d) {
    uint64_t b;
    memcpy(&b, &d, 8);
    return b;
}
// Zero-extends the 32-bit pattern, e.g. s32(-5) = 0xFFFFFFFB.
uint64_t s32(int32_t v) { return static_cast<uint32_t>(v); }

// A rising edge needs a value strictly above the level: -5 then -4 against level -5 fires at -4. A
// falling edge fires on reaching the level itself. +0 counts as above a -0 level, but -0 never
// counts as above +0.
TEST_F(scope, trigger_by_channel_type_and_edge) {
    const std::vector<trigger_case> cases = {
        {"float rising", {HAL_FLOAT, 8}, bits(0.5), 1, {bits(0), bits(0.2), bits(1.0)}, 2},
        {"float falling, stays above", {HAL_FLOAT, 8}, bits(0.5), 0, {bits(1), bits(2), bits(3), bits(4)}, -1},
        {"float falling at the level", {HAL_FLOAT, 8}, bits(0.5), 0, {bits(1), bits(2), bits(0.5)}, 2},
        {"float negative level", {HAL_FLOAT, 8}, bits(-1.5), 1, {bits(-3), bits(-2.0), bits(-1.0)}, 2},
        {"+0 above -0", {HAL_FLOAT, 8}, bits(-0.0), 1, {bits(-0.0), bits(0.0)}, 1},
        {"-0 not above +0", {HAL_FLOAT, 8}, bits(0.0), 1, {bits(-1), bits(-0.0), bits(-0.0)}, -1},
        {"s32 signed, first four bytes", {HAL_S32, 4}, s32(-5) | 0xFFFFFFFF00000000ull, 1,
         {s32(-6), s32(-5), s32(-4)}, 2},
        {"u32 unsigned", {HAL_U32, 4}, 0x7FFFFFFF, 1, {1, 0x80000000u}, 1},
        {"s64 signed", {HAL_S64, 8}, static_cast<uint64_t>(-1LL), 1, {static_cast<uint64_t>(-2LL), 0}, 1},
        {"u64 unsigned", {HAL_U64, 8}, 1ull << 63, 1, {0, (1ull << 63) + 1}, 1},
        {"bit rising, level ignored", {HAL_BIT, 1}, 5, 1, {0, 0, 1}, 2},
        {"bit falling", {HAL_BIT, 1}, 0, 0, {1, 1, 0}, 2},
        {"unknown type", {9, 8}, 0, 1, {0, 1, 2, 3}, -1},
    };
    for (const auto &c : cases) {
        detach();
        standin::reset();
        ASSERT_EQ(standin::new_thread("t", 1000000), "");
        load(64);
        channels({c.ch});
        // One slot per sample, record 8, one pre-trigger sample, trigger on channel 1 (cells[0]).
        configure(1, 8, 1, 1);
        level(c.level);
        block->trigger_rising = c.rising;
        start();
        int fired = -1;
        for (size_t i = 0; i < c.values.size(); ++i) {
            // Copies only the channel's declared size, so a bit channel gets just the low byte of
            // the value.
            memcpy(cells[0], &c.values[i], c.ch.size == 1 ? 1 : c.ch.size);
            run();
            // Keeps the index of the first value after which the capture is in POSTTRIGGER.
            if (fired < 0 && state() == WAVEFORM_POSTTRIGGER) fired = static_cast<int>(i);
        }
        EXPECT_EQ(fired, c.fires_at) << c.what;
        detach();
    }
}

// A force set before START is cleared by the start call itself. One set while waiting triggers on
// the next call.
TEST_F(scope, force_before_the_start_is_cleared_force_after_it_triggers) {
    load(32);
    channels({{HAL_S32, 4}});
    configure(1, 8, 1);
    block->trigger_force = 1;
    start();
    EXPECT_EQ(block->trigger_force, 0);
    run(3);
    EXPECT_EQ(state(), WAVEFORM_WAITING);
    block->trigger_force = 1;
    run();
    EXPECT_EQ(state(), WAVEFORM_POSTTRIGGER);
}

// With the automatic trigger and no edge, the record_length-th trigger test
// fires, the one made on entering the waiting state included.
TEST_F(scope, automatic_trigger_fires_at_the_record_length_th_test) {
    // Record length 4. The test on entering WAITING is the first, and runs 2 to 4 make tests 2 to
    // 4, so the third run reaches POSTTRIGGER.
    load(32);
    channels({{HAL_S32, 4}});
    configure(1, 4, 1);
    block->trigger_auto = 1;
    start();
    run(); // pre-trigger sample, first test
    std::vector<int32_t> states;
    for (int i = 0; i < 3; ++i) {
        run();
        states.push_back(state());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{WAVEFORM_WAITING, WAVEFORM_WAITING, WAVEFORM_POSTTRIGGER}));
}

// Codes 7, -1 and 1000 are no known state. Each goes to IDLE in one call, with decimation still at
// the 1 set by load.
TEST_F(scope, unknown_states_go_idle_and_reset_passes_the_decimation_gate) {
    load(16);
    channels({{HAL_S32, 4}});
    for (int32_t code : {7, -1, 1000}) {
        block->capture_state = code;
        run();
        EXPECT_EQ(state(), WAVEFORM_IDLE) << code;
    }

    configure(1, 8, 4);
    // With decimation 3 only every third call does work, so START waits two calls. Calls 4 to 9
    // then work only at 6 and 9, giving two samples.
    block->decimation = 3;
    block->capture_state = WAVEFORM_START;
    run(2);
    EXPECT_EQ(state(), WAVEFORM_START) << "held back by the decimation gate";
    run();
    EXPECT_EQ(state(), WAVEFORM_PRETRIGGER);
    run(6);
    EXPECT_EQ(block->sample_count, 2) << "one sample every third call";
    block->trigger_force = 1;
    // Call 10 is not a third call, yet RESET takes effect on it and clears counts, positions and
    // trigger_force.
    block->capture_state = WAVEFORM_RESET;
    run();
    EXPECT_EQ(state(), WAVEFORM_IDLE);
    EXPECT_EQ(block->sample_count, 0);
    EXPECT_EQ(block->next_slot, 0);
    EXPECT_EQ(block->first_slot, 0);
    EXPECT_EQ(block->trigger_force, 0);
}

// alive_word is cleared even when decimation 100 holds the work back.
TEST_F(scope, alive_word_is_cleared_on_every_call) {
    load(16);
    block->decimation = 100;
    block->alive_word = 9;
    run();
    EXPECT_EQ(block->alive_word, 0);
}

// Starts whose configuration does not fit a ring of 10 slots are refused:
// back to idle, and no sample is ever taken.
TEST_F(scope, starts_that_do_not_fit_the_ring_are_refused) {
    // For 10 slots: slots per sample must be 1 to 10 and at least the channel count, and
    // record*slots must fit. 3*4 = 12 is refused, while 2*5 = 10 and 10*1 are accepted.
    // 4*0x40000000 = 2^32 wraps 32 bits and is refused.
    struct config {
        const char *what;
        int channels;
        int32_t slots, record, trigger_channel;
        bool accepted;
    };
    for (const auto &c : std::vector<config>{
             {"no slots per sample", 1, 0, 1, 0, false},
             {"negative slots per sample", 1, -3, 1, 0, false},
             {"a sample longer than the ring", 1, 11, 0, 0, false},
             {"more channels than slots", 3, 2, 1, 0, false},
             {"record longer than the ring", 3, 3, 4, 0, false},
             {"record size overflowing 32 bits", 1, 4, 0x40000000, 0, false},
             {"trigger channel 17", 1, 1, 1, 17, false},
             {"trigger channel -1", 1, 1, 1, -1, false},
             {"record filling the ring exactly", 2, 2, 5, 16, true},
             {"one sample of the whole ring", 10, 10, 1, 1, true}}) {
        detach();
        standin::reset();
        ASSERT_EQ(standin::new_thread("t", 1000000), "");
        load(10);
        channels(std::vector<channel>(size_t(c.channels), channel{HAL_S32, 4}));
        configure(c.slots, c.record, 0, c.trigger_channel);
        start();
        EXPECT_EQ(state(), c.accepted ? WAVEFORM_PRETRIGGER : WAVEFORM_IDLE) << c.what;
        run(5);
        if (!c.accepted) {
            EXPECT_EQ(block->sample_count, 0) << c.what;
            for (int i = 0; i < 10; ++i) EXPECT_TRUE(slot_untouched(i)) << c.what << " slot " << i;
        }
        detach();
    }
}

// A refused start leaves no channel set behind: a front end that then writes
// a sampling state itself gets nothing copied, even with more channels than
// the ring has slots.
TEST_F(scope, sampling_states_after_a_refused_start_write_nothing) {
    load(4);
    channels(std::vector<channel>(WAVEFORM_CHANNELS, channel{HAL_U64, 8}));
    configure(WAVEFORM_CHANNELS, 1, 0, 1);
    level<uint64_t>(0);
    start();
    ASSERT_EQ(state(), WAVEFORM_IDLE);
    // Each sampling state is written directly and run three times. All four slots must still hold
    // the fill byte.
    for (int32_t code : {WAVEFORM_PRETRIGGER, WAVEFORM_WAITING, WAVEFORM_POSTTRIGGER}) {
        value<uint64_t>(0, 1);
        block->capture_state = code;
        run(3);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(slot_untouched(i)) << code << " slot " << i;
    }
}

// Whatever the front end writes during a capture, the sampler goes on with
// its own ring size, positions and channel set.
TEST_F(scope, front_end_writes_during_a_capture_stay_inside_the_ring) {
    // Two runs sample with 3 slots per sample; then the front end overwrites sizes, positions and
    // limits. After 40 more runs, next_slot still lands on 0, 3 or 6 and slot 9 stays untouched.
    load(10);
    channels({{HAL_S32, 4}, {HAL_S32, 4}, {HAL_S32, 4}});
    configure(3, 3, 2);
    start();
    run(2);
    block->slots_per_sample = 1;
    block->next_slot = 9;
    block->first_slot = 1000000;
    block->slot_count = 1 << 30;
    block->sample_count = -5;
    for (int i = 0; i < WAVEFORM_CHANNELS; ++i) block->channel_size[i] = 8;
    block->trigger_channel = 99;
    block->record_length = 0x7FFFFFFF;
    run(40);
    EXPECT_TRUE(slot_untouched(9));
    EXPECT_EQ(block->next_slot % 3, 0);
    EXPECT_LE(block->next_slot, 6);
    EXPECT_LE(block->first_slot, 6);
}

} // namespace
