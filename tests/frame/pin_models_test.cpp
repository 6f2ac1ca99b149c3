// The two pin models and the funct-argument readers, on cells and records
// made by the stand-in core.
#include <cmath>
#include <cstring>

#include "fixture.hpp"
#include "frame/funct_args.hpp"
#include "frame/pins.hpp"

using namespace testing_support;

namespace {

// SetUp registers one component, and every pin and record in these tests is owned by it; a failed
// registration stops the test there.
class pin_models : public platform_test {
  protected:
    int owner = 0;
    void SetUp() override {
        platform_test::SetUp();
        owner = hal_xinit(TYPE_RT, 0, 0, nullptr, nullptr, "pin_models");
        ASSERT_GE(owner, 0);
    }
};

TEST_F(pin_models, classic_float_input_reads_negative_zero_as_positive_zero) {
    frame::classic::pin<hal_float_t, HAL_IN> in{};
    frame::classic::pin<hal_float_t, HAL_IO> io{};
    ASSERT_EQ(hal_pin_float_newf(HAL_IN, &in.cell, owner, "%s.in", "c"), 0);
    ASSERT_EQ(hal_pin_float_newf(HAL_IO, &io.cell, owner, "%s.io", "c"), 0);
    pin_handle h = halx_pin_float_newf(HAL_IN, owner, "%s.in", "a");
    ASSERT_NE(h, 0u);
    frame::accessor::pin<hal_float_t, HAL_IN> acc{h};
    for (auto p : {"c.in", "c.io", "a.in"}) standin::set_float(p, -0.0);
    // For a stored -0.0, only the classic input pin reads +0.0.
    EXPECT_FALSE(std::signbit(in.get()));
    EXPECT_TRUE(std::signbit(io.get())) << "io pins read as stored";
    EXPECT_TRUE(std::signbit(acc.get())) << "the accessor model keeps -0.0";
    // Ordinary values and both infinities pass through both models unchanged.
    for (double v : {1.5, -2.25, double(INFINITY), -double(INFINITY)}) {
        standin::set_float("c.in", v);
        standin::set_float("a.in", v);
        EXPECT_EQ(in.get(), v);
        EXPECT_EQ(acc.get(), v);
    }
    standin::set_float("c.in", NAN);
    // NaN still reads as NaN.
    EXPECT_TRUE(std::isnan(in.get()));
}

TEST_F(pin_models, accessors_store_and_load_every_type) {
    frame::accessor::pin<hal_bit_t, HAL_OUT> b{halx_pin_bit_newf(HAL_OUT, owner, "%s.b", "a")};
    frame::accessor::pin<hal_s32_t, HAL_OUT> s{halx_pin_s32_newf(HAL_OUT, owner, "%s.s", "a")};
    frame::accessor::pin<hal_u32_t, HAL_OUT> u{halx_pin_u32_newf(HAL_OUT, owner, "%s.u", "a")};
    frame::accessor::pin<hal_float_t, HAL_OUT> f{halx_pin_float_newf(HAL_OUT, owner, "%s.f", "a")};
    // Each set returns the value it wrote.
    EXPECT_EQ(frame::bit_pin_set(b.handle, 1), 1);
    EXPECT_TRUE(standin::get_bit("a.b"));
    EXPECT_EQ(s.set(INT32_MIN), INT32_MIN);
    EXPECT_EQ(standin::get_s32("a.s"), INT32_MIN);
    EXPECT_EQ(u.set(UINT32_MAX), UINT32_MAX);
    EXPECT_EQ(standin::get_u32("a.u"), UINT32_MAX);
    // -0.0 compares equal to 0.0, so the sign bit is checked separately in the stored cell.
    EXPECT_EQ(f.set(-0.0), 0.0);
    EXPECT_TRUE(std::signbit(standin::get_float("a.f")));
    standin::set_bit_raw("a.b", 3);
    EXPECT_TRUE(b.get());
    // A stored byte of 3 reads as true through get(), while bit_pin_get returns the raw 3.
    EXPECT_EQ(frame::bit_pin_get(b.handle), 3) << "the byte is returned as stored";
}

TEST_F(pin_models, accessors_follow_the_descriptor_to_a_new_cell) {
    pin_handle in = halx_pin_s32_newf(HAL_IN, owner, "%s.in", "a");
    pin_handle out = halx_pin_s32_newf(HAL_OUT, owner, "%s.out", "b");
    standin::set_s32("b.out", 42);
    // Unlinked, the input reads its own cell, which starts at 0.
    EXPECT_EQ(frame::s32_pin_get(in), 0);
    ASSERT_EQ(standin::net("sig", {"b.out", "a.in"}), "");
    // Once linked, the handle reads the signal's cell through its descriptor, with no re-creation
    // of the pin.
    EXPECT_EQ(frame::s32_pin_get(in), 42);
    frame::s32_pin_set(out, -7);
    EXPECT_EQ(frame::s32_pin_get(in), -7);
    ASSERT_EQ(standin::unlink("a.in"), "");
    frame::s32_pin_set(out, 9);
    // After unlink, the pin keeps -7 and no longer sees writes to out.
    EXPECT_EQ(frame::s32_pin_get(in), -7) << "unlinked: the pin keeps the last signal value";
}

TEST_F(pin_models, classic_pins_follow_a_link_through_the_record_field) {
    frame::classic::pin<hal_u32_t, HAL_IN> in{};
    ASSERT_EQ(hal_pin_u32_newf(HAL_IN, &in.cell, owner, "%s.in", "c"), 0);
    pin_handle out = halx_pin_u32_newf(HAL_OUT, owner, "%s.out", "a");
    frame::u32_pin_set(out, 5);
    ASSERT_EQ(standin::net("s", {"a.out", "c.in"}), "");
    // The link updates the classic pin's cell field in place, so get() reads the output's 5.
    EXPECT_EQ(in.get(), 5u);
}

TEST_F(pin_models, descriptor_flags_are_read_from_byte_17) {
    pin_handle h = halx_pin_bit_newf(HAL_IN, owner, "%s.x", "a");
    pin_descriptor *d = standin::descriptor("a.x");
    ASSERT_NE(d, nullptr);
    // A handle is the descriptor's offset from hal_shmem_base.
    EXPECT_EQ(static_cast<void *>(d), static_cast<void *>(hal_shmem_base + h));
    EXPECT_FALSE(frame::pin_wants_read_barrier(d));
    EXPECT_FALSE(frame::pin_wants_write_barrier(d));
    // In descriptor byte 17, 0x40 asks for a read barrier and 0x80 for a write barrier; each bit
    // is tested alone, then both together.
    reinterpret_cast<uint8_t *>(d)[17] = 0x40;
    EXPECT_TRUE(frame::pin_wants_read_barrier(d));
    EXPECT_FALSE(frame::pin_wants_write_barrier(d));
    reinterpret_cast<uint8_t *>(d)[17] = 0x80;
    EXPECT_FALSE(frame::pin_wants_read_barrier(d));
    EXPECT_TRUE(frame::pin_wants_write_barrier(d));
    // Still correct values with barriers asked for.
    reinterpret_cast<uint8_t *>(d)[17] = 0xc0;
    standin::set_bit("a.x", true);
    EXPECT_EQ(frame::bit_pin_get(h), 1);
    // Handle 0 is the null handle.
    EXPECT_TRUE(frame::pin_handle_is_null(0));
    EXPECT_FALSE(frame::pin_handle_is_null(h));
}

TEST_F(pin_models, cells_are_zero_and_eight_byte_aligned_in_a_low_segment) {
    pin_handle h = halx_pin_float_newf(HAL_OUT, owner, "%s.f", "a");
    pin_descriptor *d = standin::descriptor("a.f");
    EXPECT_EQ(d->data_ptr % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(hal_shmem_base) % 8, 0u);
    // The shared segment must lie below 4 GiB.
    EXPECT_LT(reinterpret_cast<uint64_t>(hal_shmem_base), uint64_t(1) << 32);
    EXPECT_EQ(frame::float_pin_get(h), 0.0);
    void *rec = nullptr;
    ASSERT_GE(halg_inst_create(1, "r", owner, 100, &rec), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rec) % 8, 0u);
    // A new 100-byte record comes back 8-aligned with every byte zero.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(static_cast<char *>(rec)[i], 0);
}

// ---- funct arguments -----------------------------------------------------------

TEST_F(pin_models, funct_args_without_a_thread_give_zero_and_empty_name) {
    funct_object fo{};
    funct_args fa{};
    fa.funct = &fo;
    EXPECT_EQ(frame::funct_args_period(&fa), 0);
    EXPECT_EQ(frame::funct_args_actual_period(&fa), 0);
    EXPECT_STREQ(frame::funct_args_thread_name(&fa), "");
    // With no thread, the period reads 0 and the thread name reads empty; a zeroed funct object
    // names itself "*** NULL ***".
    EXPECT_STREQ(frame::funct_args_funct_name(&fa), "*** NULL ***");
}

TEST_F(pin_models, funct_args_of_a_thread_call) {
    ASSERT_EQ(standin::new_thread("fast", 333333), "");
    // The measured period pin is set to differ from the nominal 333333, so the two readers can be
    // told apart.
    standin::set_s32(standin::measured_period_pin("fast"), 333400);
    // Export a funct that records what it reads.
    struct seen {
        int32_t period, actual;
        std::string thread, funct;
        void *arg;
    };
    // Static because the captureless lambda below becomes a plain function pointer and cannot
    // capture.
    static seen s;
    funct_export_record rec{};
    rec.type = FS_XTHREADFUNC;
    rec.funct.thread = [](void *arg, const funct_args *fa) {
        s = {frame::funct_args_period(fa), frame::funct_args_actual_period(fa), frame::funct_args_thread_name(fa),
             frame::funct_args_funct_name(fa), frame::funct_args_user_arg(fa)};
        (void)arg;
        return 0;
    };
    rec.arg = &s;
    rec.owner_id = owner;
    ASSERT_EQ(hal_export_xfunctf(&rec, "%s", "probe.funct"), 0);
    ASSERT_EQ(standin::add_funct("probe.funct", "fast"), "");
    ASSERT_EQ(standin::run("fast", 1), "");
    EXPECT_EQ(s.period, 333333);
    EXPECT_EQ(s.actual, 333400);
    EXPECT_EQ(s.thread, "fast");
    EXPECT_EQ(s.funct, "probe.funct");
    // The user argument handed to the funct is rec.arg.
    EXPECT_EQ(s.arg, &s);
    int r = -1;
    // Called directly rather than from a thread, the same funct sees a period of 0 and an empty
    // thread name.
    ASSERT_EQ(standin::call_funct("probe.funct", "", {}, &r), "");
    EXPECT_EQ(s.period, 0);
    EXPECT_EQ(s.thread, "");
}

} // namespace
