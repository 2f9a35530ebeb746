/*
 * Drives FdByteSource through real pipes: bytes come out in order, closing the write end gives an
 * end of input that repeats, and an empty non-blocking pipe is waited on.
 */
#include "platform/host/FdByteSource.h"
#include "platform/machine/MemoryByteSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

TEST(FdByteSource, BytesThenTheEndOfTheInput) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "n\r", 2), 2);
    ::close(fds[1]);
    FdByteSource source(fds[0]);
    EXPECT_EQ(source.Read(-1), 'n');
    EXPECT_EQ(source.Read(-1), '\r');
    EXPECT_EQ(source.Read(-1), ByteSource::EndOfInput);
    EXPECT_EQ(source.Read(-1), ByteSource::EndOfInput);
    ::close(fds[0]);
}

TEST(FdByteSource, ANonBlockingPipeWithNothingYetIsNotTheEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK), 0);
    FdByteSource source(fds[0]);
    int got = 0;
    // Read may meet the pipe still empty or already filled; both must give 'y'. The join makes got
    // readable here.
    std::thread reader([&] { got = source.Read(-1); });
    ASSERT_EQ(::write(fds[1], "y", 1), 1);
    reader.join();
    EXPECT_EQ(got, 'y');
    ::close(fds[1]);
    EXPECT_EQ(source.Read(-1), ByteSource::EndOfInput);
    ::close(fds[0]);
}
