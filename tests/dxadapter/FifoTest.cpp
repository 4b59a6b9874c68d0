// tests/dxadapter/FifoTest.cpp — the byte queue: block use and reuse, peek/skip/read limits, a
// model test against std::deque, and a writer and a reader thread sharing one queue.
#include "dxadapter/Fifo.h"
#include "dxadapter/MemoryFifo.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> Counting(int n, int start = 0)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) bytes[size_t(i)] = uint8_t((start + i) * 7 + 3);
    return bytes;
}

}  // namespace

TEST(Fifo, TenThousandBytesFillThreeBlocksAndComeBackInOrder)
{
    TFIFO fifo(4096, 16);
    const auto in = Counting(10000);
    fifo.Write(in.data(), 10000);
    EXPECT_EQ(fifo.GetSize(), 10000);
    EXPECT_EQ(fifo.BlockCount(), 3);  // 4096, 4096, 1808
    std::vector<uint8_t> out(10000);
    EXPECT_EQ(fifo.Read(out.data(), 10000), 10000);
    EXPECT_EQ(out, in);
    EXPECT_EQ(fifo.GetSize(), 0);
}

TEST(Fifo, ReadsAndSkipsStopAtWhatIsHeldAndPeekLeavesTheData)
{
    TFIFO fifo(4096, 16);
    const auto in = Counting(3000);
    fifo.Write(in.data(), 3000);
    std::vector<uint8_t> first(5000), second(5000);
    EXPECT_EQ(fifo.Peek(first.data(), 5000), 3000);
    EXPECT_EQ(fifo.Peek(second.data(), 5000), 3000);
    EXPECT_EQ(first, second);
    EXPECT_EQ(fifo.GetSize(), 3000);
    EXPECT_EQ(fifo.Skip(1000), 1000);
    EXPECT_EQ(fifo.Read(first.data(), 5000), 2000);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 2000, in.begin() + 1000));
    EXPECT_EQ(fifo.Skip(10), 0);
    fifo.Write(in.data(), 0);  // nothing
    EXPECT_EQ(fifo.GetSize(), 0);
}

TEST(Fifo, AConsumedBlockGoesToThePoolAtTheNextSkipOrRead)
{
    TFIFO fifo(4096, 16);
    const auto in = Counting(4096 + 10);
    fifo.Write(in.data(), 4096);
    std::vector<uint8_t> out(4096 + 10);
    ASSERT_EQ(fifo.Read(out.data(), 4096), 4096);
    EXPECT_EQ(fifo.BlockCount(), 1);  // consumed, but stays until a step past it
    fifo.Write(in.data() + 4096, 10);
    EXPECT_EQ(fifo.BlockCount(), 2);  // a fresh block
    EXPECT_EQ(fifo.Peek(out.data(), 10), 10);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, in.begin() + 4096));
    EXPECT_EQ(fifo.SpareCount(), 0);  // a peek steps over it
    EXPECT_EQ(fifo.Skip(4), 4);
    EXPECT_EQ(fifo.BlockCount(), 1);
    EXPECT_EQ(fifo.SpareCount(), 1);
}

TEST(Fifo, ClearKeepsAtMostTheSpareLimitOfBlocks)
{
    TFIFO fifo(4096, 16);
    const auto in = Counting(20 * 4096);
    fifo.Write(in.data(), int32_t(in.size()));
    ASSERT_EQ(fifo.BlockCount(), 20);
    fifo.Clear();
    EXPECT_EQ(fifo.BlockCount(), 0);
    EXPECT_EQ(fifo.SpareCount(), 16);
    EXPECT_EQ(fifo.GetSize(), 0);
    fifo.Write(in.data(), 16 * 4096);  // steady streaming takes its blocks from the pool
    EXPECT_EQ(fifo.SpareCount(), 0);
}

TEST(Fifo, BehavesLikeADequeUnderRandomOperations)
{
    std::mt19937 random(12345);
    for (int blockSize : {1, 7, 64, 4096}) {
        SCOPED_TRACE(blockSize);
        TFIFO fifo(blockSize, 3);
        std::deque<uint8_t> model;
        int next = 0;
        for (int step = 0; step < 3000; ++step) {
            const int n = int(random() % 300);
            std::vector<uint8_t> buffer(static_cast<size_t>(n));
            switch (random() % 4) {
                case 0: {
                    const auto bytes = Counting(n, next);
                    next += n;
                    fifo.Write(bytes.data(), n);
                    model.insert(model.end(), bytes.begin(), bytes.end());
                    break;
                }
                case 1: {
                    const int got = fifo.Read(buffer.data(), n);
                    ASSERT_EQ(got, std::min<int>(n, int(model.size())));
                    ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, model.begin()));
                    model.erase(model.begin(), model.begin() + got);
                    break;
                }
                case 2: {
                    const int got = fifo.Peek(buffer.data(), n);
                    ASSERT_EQ(got, std::min<int>(n, int(model.size())));
                    ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, model.begin()));
                    break;
                }
                default: {
                    const int got = fifo.Skip(n);
                    ASSERT_EQ(got, std::min<int>(n, int(model.size())));
                    model.erase(model.begin(), model.begin() + got);
                }
            }
            ASSERT_EQ(fifo.GetSize(), int(model.size()));
            ASSERT_LE(fifo.SpareCount(), 3);
        }
    }
}

TEST(MemoryFifo, AWriterAndAReaderThreadPassEveryByteOnceInOrder)
{
    ComPtr<TMemoryFIFO> fifo = ComPtr<TMemoryFIFO>::Adopt(TMemoryFIFO::Create());
    ComPtr<IMemoryDataWriter> writer = fifo.As<IMemoryDataWriter>();
    ComPtr<IMemoryDataReader> reader = fifo.As<IMemoryDataReader>();
    ASSERT_TRUE(writer && reader);
    constexpr int kTotal = 200000;
    const auto in = Counting(kTotal);
    std::thread writing([&] {
        for (int done = 0; done < kTotal; done += 1000) writer->Write(in.data() + done, 1000);
    });
    std::vector<uint8_t> out;
    std::vector<uint8_t> chunk(777);
    while (int(out.size()) < kTotal) {
        const int got = reader->Read(chunk.data(), int32_t(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        if (got == 0) std::this_thread::yield();
    }
    writing.join();
    EXPECT_EQ(out, in);
}
