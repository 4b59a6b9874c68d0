// tests/filters/basic/PassSectionsTest.cpp — the pass filters' block recursion against the
// sample-by-sample direct form II step, to the bit: every order, one and two sections, mono and
// stereo, blocks of odd lengths (a stereo block's last lone sample) and states carried between
// blocks.
#include "dsp/FixedIirSection.h"
#include "dsp/IirDesign.h"
#include "filters/basic/PassSections.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(PassSections, BlocksGiveTheStepBySampleResultsToTheBit)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> level(-8388608, 8388607);
    std::vector<int32_t> x(4000);
    for (int32_t& v : x) v = level(random);
    // Pieces of the input, block after block; the states carry over between them.
    const std::vector<int> pieces{1, 2, 7, 0, 1024, 333, 3, 2000, 630};
    for (int order = 1; order <= 4; ++order) {
        for (bool both : {false, true}) {
            for (int channels : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "order " << order << ", two sections " << both
                                                << ", " << channels << " channels");
                const double rate = 44100.0;
                const int family = order % 2;
                PassSections sections;
                sections.Design(0, PassSections::Kind::HighPass, order, 150.0, rate, family);
                sections.Design(1, PassSections::Kind::LowPass, order, 7000.0, rate, family);
                double a[2][5] = {}, b[2][5] = {}, w[2][2][5] = {};
                IirDesignOfOrder(false, order, 150.0, rate, family, a[0], b[0]);
                IirDesignOfOrder(true, order, 7000.0, rate, family, a[1], b[1]);
                std::vector<double> y(x.size()), want(x.size());
                size_t at = 0;
                for (int piece : pieces) {
                    sections.Run(x.data() + at, piece, channels, both, 0.01, y.data() + at);
                    for (int j = 0; j < piece; ++j) {
                        const size_t ch = channels == 2 ? size_t(j % 2) : 0;
                        double v = DirectFormIIStep(a[0], b[0], w[0][ch], order, x[at] + 0.01);
                        if (both) v = DirectFormIIStep(a[1], b[1], w[1][ch], order, v);
                        want[at++] = v;
                    }
                }
                ASSERT_EQ(at, x.size());
                for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], want[i]) << "sample " << i;
            }
        }
    }
}

TEST(PassSections, ClearStartsEveryDelayLineAfresh)
{
    PassSections sections;
    sections.Design(0, PassSections::Kind::LowPass, 4, 1000.0, 44100.0, 0);
    sections.Design(1, PassSections::Kind::LowPass, 4, 2000.0, 44100.0, 0);
    const std::vector<int32_t> x{5000, -7000, 300, 8000, -8000, 12, 0, 99};
    std::vector<double> first(x.size()), again(x.size());
    sections.Run(x.data(), int(x.size()), 2, true, 0.01, first.data());
    sections.Run(x.data(), int(x.size()), 2, true, 0.01, again.data());
    EXPECT_NE(first, again);  // the states carried over
    sections.Clear();
    sections.Run(x.data(), int(x.size()), 2, true, 0.01, again.data());
    EXPECT_EQ(first, again);
}

}  // namespace
