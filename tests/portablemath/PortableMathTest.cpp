// The portable libm: the same bits for the same input on every target (a few pinned results),
// and a sound libm (within one unit in the last place of the C library's own, which differs from
// it in last bits, over sweeps of inputs that the game meets).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "portablemath/PortableMath.h"

namespace {

TEST(PortableMathTest, GivesThePinnedBits) {
    struct FloatCase {
        const char* what;
        std::function<float()> call;
        uint32_t bits;
    } floats[] = {
        {"Sin", [] { return portablemath::Sin(0.5f); }, 0x3ef57744u},
        {"Sin far out", [] { return portablemath::Sin(12345.678f); }, 0xbf344b08u},
        {"Cos", [] { return portablemath::Cos(2.5f); }, 0xbf4d17bfu},
        {"Cos far out", [] { return portablemath::Cos(100.0f); }, 0x3f5cc0eeu},
        {"Tan", [] { return portablemath::Tan(-0.7f); }, 0xbf57a036u},
        {"Asin", [] { return portablemath::Asin(0.3f); }, 0x3e9c00adu},
        {"Acos", [] { return portablemath::Acos(-0.9f); }, 0x402c323bu},
        {"Atan", [] { return portablemath::Atan(7.0f); }, 0x3fb6e62cu},
        {"Atan2", [] { return portablemath::Atan2(-0.2f, 0.3f); }, 0xbf168756u},
        {"Exp", [] { return portablemath::Exp(2.5f); }, 0x4142eb7fu},
        {"Log", [] { return portablemath::Log(100.0f); }, 0x40935d8eu},
        {"Pow", [] { return portablemath::Pow(2.4f, 1.7f); }, 0x408dbed6u},
    };
    for (const auto& c : floats) EXPECT_EQ(std::bit_cast<uint32_t>(c.call()), c.bits) << c.what;
    struct DoubleCase {
        const char* what;
        std::function<double()> call;
        uint64_t bits;
    } doubles[] = {
        {"Sin", [] { return portablemath::Sin(0.5); }, 0x3fdeaee8744b05f0ull},
        {"Cos far out", [] { return portablemath::Cos(1234.5); }, 0xbfefa8f2ceb78372ull},
        {"Asin", [] { return portablemath::Asin(0.3); }, 0x3fd380159e14f6ffull},
        {"Acos", [] { return portablemath::Acos(-0.9); }, 0x400586476251e745ull},
        {"Atan", [] { return portablemath::Atan(7.0); }, 0x3ff6dcc57bb565fdull},
        {"Atan2", [] { return portablemath::Atan2(-0.2, 0.3); }, 0xbfe2d0ead6066396ull},
        {"Exp", [] { return portablemath::Exp(2.5); }, 0x40285d6fd931e0bbull},
        {"Log", [] { return portablemath::Log(0.0123); }, 0xc01197b635f81342ull},
        {"Pow", [] { return portablemath::Pow(2.4, 1.7); }, 0x4011b7daa016c425ull},
    };
    for (const auto& c : doubles) EXPECT_EQ(std::bit_cast<uint64_t>(c.call()), c.bits) << c.what;
}

// Distance in units in the last place, for finite values of one sign.
int64_t Ulps(float a, float b) { return std::abs(int64_t{std::bit_cast<int32_t>(a)} - std::bit_cast<int32_t>(b)); }
int64_t Ulps(double a, double b) {
    return std::abs(static_cast<int64_t>(std::bit_cast<uint64_t>(a) - std::bit_cast<uint64_t>(b)));
}

TEST(PortableMathTest, StaysWithinAnUlpOfTheCLibrary) {
    struct Sweep {
        const char* what;
        float from, to;
        std::function<float(float)> ours, theirs;
    } sweeps[] = {
        {"Sin", -200.0f, 200.0f, [](float x) { return portablemath::Sin(x); }, [](float x) { return std::sin(x); }},
        {"Cos", -200.0f, 200.0f, [](float x) { return portablemath::Cos(x); }, [](float x) { return std::cos(x); }},
        {"Tan", -1.5f, 1.5f, [](float x) { return portablemath::Tan(x); }, [](float x) { return std::tan(x); }},
        {"Asin", -1.0f, 1.0f, [](float x) { return portablemath::Asin(x); }, [](float x) { return std::asin(x); }},
        {"Acos", -1.0f, 1.0f, [](float x) { return portablemath::Acos(x); }, [](float x) { return std::acos(x); }},
        {"Atan", -50.0f, 50.0f, [](float x) { return portablemath::Atan(x); }, [](float x) { return std::atan(x); }},
        {"Atan2", -5.0f, 5.0f, [](float y) { return portablemath::Atan2(y, -0.3f); },
         [](float y) { return std::atan2(y, -0.3f); }},
        {"Exp", -80.0f, 80.0f, [](float x) { return portablemath::Exp(x); }, [](float x) { return std::exp(x); }},
        {"Log", 1e-6f, 1e6f, [](float x) { return portablemath::Log(x); }, [](float x) { return std::log(x); }},
        {"Pow", 0.01f, 30.0f, [](float x) { return portablemath::Pow(x, 2.4f); }, [](float x) { return std::pow(x, 2.4f); }},
    };
    for (const auto& s : sweeps) {
        int64_t worst = 0;
        for (int i = 0; i <= 20000; ++i) {
            float x = s.from + (s.to - s.from) * static_cast<float>(i) / 20000.0f;
            float ours = s.ours(x), theirs = s.theirs(x);
            if (ours == theirs) continue;  // also 0 against -0 is no miss
            worst = std::max(worst, std::signbit(ours) == std::signbit(theirs) ? Ulps(ours, theirs) : 1000);
        }
        EXPECT_LE(worst, 1) << s.what;
    }
    struct DoubleSweep {
        const char* what;
        double from, to;
        std::function<double(double)> ours, theirs;
    } doubleSweeps[] = {
        {"Sin", -100.0, 100.0, [](double x) { return portablemath::Sin(x); }, [](double x) { return std::sin(x); }},
        {"Cos", -100.0, 100.0, [](double x) { return portablemath::Cos(x); }, [](double x) { return std::cos(x); }},
        {"Log", 1e-9, 1.0, [](double x) { return portablemath::Log(x); }, [](double x) { return std::log(x); }},
        {"Exp", -50.0, 50.0, [](double x) { return portablemath::Exp(x); }, [](double x) { return std::exp(x); }},
        {"Atan2", -5.0, 5.0, [](double y) { return portablemath::Atan2(y, 0.7); }, [](double y) { return std::atan2(y, 0.7); }},
        {"Pow", 0.01, 30.0, [](double x) { return portablemath::Pow(x, 1.7); }, [](double x) { return std::pow(x, 1.7); }},
    };
    for (const auto& s : doubleSweeps) {
        int64_t worst = 0;
        for (int i = 0; i <= 20000; ++i) {
            double x = s.from + (s.to - s.from) * i / 20000.0;
            double ours = s.ours(x), theirs = s.theirs(x);
            if (ours == theirs) continue;
            worst = std::max(worst, std::signbit(ours) == std::signbit(theirs) ? Ulps(ours, theirs) : 1000);
        }
        EXPECT_LE(worst, 1) << s.what;
    }
}

}  // namespace
