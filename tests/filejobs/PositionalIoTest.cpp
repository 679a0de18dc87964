// Positional reads and writes: several threads on one open file, short reads at the end, and
// the test write limit shared between threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "filejobs/FileSystem.h"
#include "tests/support/TempDir.h"

// Both tests drive one CFile, opened with CreateTruncate, from several threads at once through
// WriteAtOffset, which takes an explicit offset for each write. The first test interleaves
// 1000-byte blocks from four threads. It then reads the whole file back in one call and checks
// three things: the short count, a zero-byte read past the end, and the error for a negative
// offset. The second test sets the process-wide test write limit and counts the writes that the
// threads have refused.
TEST(PositionalIo, ThreadsShareOneHandle) {
    CTempDir dir;
    CFile file;
    ASSERT_TRUE(file.Open(dir.File("f"), CFile::Mode::CreateTruncate, true));
    const int kThreads = 4, kBlocks = 200, kBlock = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&file, t] {
            std::string block(kBlock, static_cast<char>('a' + t));
            // Thread t writes blocks t, t+4, t+8 and so on, each filled with its own letter. So
            // block 5 holds 'b', and every block has exactly one writer.
            for (int b = t; b < kBlocks; b += kThreads) {
                int cause = 0;
                EXPECT_TRUE(file.WriteAtOffset(static_cast<std::int64_t>(b) * kBlock, block.data(),
                                               block.size(), &cause));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::string expected;
    for (int b = 0; b < kBlocks; ++b) {
        // This rebuilds the same pattern: block b holds 'a' + b % 4.
        expected += std::string(kBlock, static_cast<char>('a' + b % kThreads));
    }
    // Ten spare bytes make the request larger than the 200000-byte file.
    std::string back(expected.size() + 10, '\0');
    int cause = 0;
    // Asked for more than there is: the count read.
    EXPECT_EQ(file.ReadAtOffset(0, &back[0], back.size(), &cause),
              static_cast<std::int64_t>(expected.size()));
    back.resize(expected.size());
    EXPECT_EQ(back, expected);
    char byte = 0;
    // Five bytes past the end is not an error: the read returns 0, not -1.
    EXPECT_EQ(file.ReadAtOffset(static_cast<std::int64_t>(expected.size()) + 5, &byte, 1, &cause),
              0);
    EXPECT_EQ(file.ReadAtOffset(-1, &byte, 1, &cause), -1);
    EXPECT_EQ(cause, kFileCauseBadSeek);
}

TEST(PositionalIo, WriteLimitIsSharedExactly) {
    CTempDir dir;
    CFile file;
    ASSERT_TRUE(file.Open(dir.File("f"), CFile::Mode::CreateTruncate, true));
    // 100050 bytes leaves room for 1000 of the 100-byte writes plus 50 bytes. The four threads
    // attempt 1200 writes between them.
    SetWriteLimitForTesting(1000 * 100 + 50);
    std::vector<std::thread> threads;
    // This counts refused writes from all threads. 1200 writes less the 1000 that fit whole gives
    // the expected 200, so the write cut to 50 bytes counts as refused.
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&file, &failures, t] {
            std::string block(100, 'x');
            for (int b = t; b < 1200; b += 4) {
                int cause = 0;
                if (!file.WriteAtOffset(b * 100, block.data(), block.size(), &cause)) {
                    // Whichever thread reaches the limit, a refused write must report
                    // kFileCauseDiskFull.
                    EXPECT_EQ(cause, kFileCauseDiskFull);
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    SetWriteLimitForTesting(-1);
    // 1000 whole blocks and one cut block got through; every other write failed.
    EXPECT_EQ(failures.load(), 200);
}
