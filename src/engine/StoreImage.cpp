/*
 * Rebuilds in memory the database bytes as the last commit left them, opening the files only for
 * reading. The main file is loaded whole, then committed pages from its "-wal" companion are laid
 * over it in log order, and last the header is changed so that the bytes stand without a log. A
 * log that is absent, malformed or cut short adds only the commits that verify before the first
 * bad frame.
 */
#include "engine/StoreImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

namespace eng {

namespace {

constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::uint32_t kWalMagic = 0x377f0682;  // | 1: checksums over big-endian words
// Offsets in page 1 of the database.
constexpr std::size_t kWriteVersion = 18;
constexpr std::size_t kReadVersion = 19;
constexpr std::size_t kPageCount = 28;
// No store of this game comes near this; a larger file is not read whole into memory.
constexpr off_t kLargestFile = off_t{64} << 20;

std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t littleEndian(const std::string& s, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           std::uint32_t{p[0]};
}

void putBigEndian(std::string& s, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// The log's running checksum, over 8-byte steps.
struct Checksum {
    bool bigEndianWords = true;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;

    // Each step feeds the new s0 into s1, so order matters: from zero, words 1 and 2 give s0 = 1,
    // s1 = 3, and words 3 and 4 then give 7 and 14. Sums wrap at 32 bits. A tail shorter than 8
    // bytes would be skipped, so callers pass multiples of 8.
    void add(const std::string& s, std::size_t at, std::size_t n) {
        for (std::size_t i = at; i + 8 <= at + n; i += 8) {
            s0 += word(s, i) + s1;
            s1 += word(s, i + 4) + s0;
        }
    }
    std::uint32_t word(const std::string& s, std::size_t at) const {
        return bigEndianWords ? bigEndian(s, at) : littleEndian(s, at);
    }
};

enum class Read { ok, missing, failed };

// The whole of a regular file. Anything else (a folder, a device) reads as missing.
Read readWhole(const std::string& path, std::string& bytes, std::string& error) {
    // O_NONBLOCK keeps the open from hanging on a FIFO with no writer, before the type check below
    // can turn it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return Read::missing;
        error = std::strerror(errno);
        return Read::failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Read::missing;
    }
    if (st.st_size > kLargestFile) {
        ::close(fd);
        error = "the file is larger than a store of this game can be";
        return Read::failed;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return Read::failed;
        }
        // The file shrank after fstat; the resize below drops the unread tail.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    ::close(fd);
    return Read::ok;
}

}  // namespace

// False means there is no such file. A file that exists but could not be read gives true with the
// error set, so callers must look at both.
bool StoreImage::read(const std::string& path, StoreImage& image) {
    image = StoreImage();
    const Read main = readWhole(path, image.bytes, image.error);
    if (main == Read::missing)
        return false;
    if (main == Read::failed)
        return true;
    std::string wal;
    std::string walError;
    // A log that cannot be read adds nothing, as for SQLite, which would not open the file.
    if (readWhole(path + "-wal", wal, walError) == Read::ok)
        image.applyWal(wal);
    image.markWithoutWal();
    return true;
}

void StoreImage::applyWal(const std::string& wal) {
    if (wal.size() < kWalHeader)
        return;
    const std::uint32_t magic = bigEndian(wal, 0);
    if ((magic & ~1u) != kWalMagic)
        return;
    const std::uint32_t pageSize = bigEndian(wal, 8);
    // The last test admits powers of two only: 4096 & 4095 is 0, while 5000 & 4999 is not.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return;
    Checksum sum;
    sum.bigEndianWords = (magic & 1u) != 0;
    sum.add(wal, 0, 24);
    // The sum is not reset after the header: it seeds the first frame, and each frame continues
    // from the one before, so one bad frame ends the usable log.
    if (sum.s0 != bigEndian(wal, 24) || sum.s1 != bigEndian(wal, 28))
        return;
    const std::uint32_t salt1 = bigEndian(wal, 16);
    const std::uint32_t salt2 = bigEndian(wal, 20);

    // Pages of the transaction being read, laid over the image once its commit frame is seen.
    std::map<std::uint32_t, std::size_t> pending;
    const std::size_t frameSize = kFrameHeader + pageSize;
    for (std::size_t at = kWalHeader; at + frameSize <= wal.size(); at += frameSize) {
        const std::uint32_t page = bigEndian(wal, at);
        const std::uint32_t commitPages = bigEndian(wal, at + 4);
        // A reused log can still hold frames of an earlier round, whose salts differ. Page numbers
        // start at 1, and a zero would underflow the offset below.
        if (page == 0 || bigEndian(wal, at + 8) != salt1 || bigEndian(wal, at + 12) != salt2)
            break;
        sum.add(wal, at, 8);
        sum.add(wal, at + kFrameHeader, pageSize);
        if (sum.s0 != bigEndian(wal, at + 16) || sum.s1 != bigEndian(wal, at + 20))
            break;
        // A page logged twice in one transaction keeps its later copy.
        pending[page] = at + kFrameHeader;
        if (commitPages == 0)
            continue;
        // A commit frame carries the database size in pages, so the image may grow or shrink here.
        // Pages past that size are skipped; page 3 of 4096 bytes lands at offset 8192. Frames
        // after the last commit stay pending and are dropped.
        bytes.resize(std::size_t{commitPages} * pageSize);
        for (const auto& [number, from] : pending) {
            if (number <= commitPages)
                std::memcpy(bytes.data() + std::size_t{number - 1} * pageSize, wal.data() + from,
                            pageSize);
        }
        pending.clear();
        ++walCommits;
    }
    if (walCommits > 0 && bytes.size() >= 100)
        putBigEndian(bytes, kPageCount, static_cast<std::uint32_t>(bytes.size() / pageSize));
}

void StoreImage::markWithoutWal() {
    // Memory databases have no log: page 1 must say the file is read as one.
    if (bytes.size() >= 100) {
        // In SQLite's header, 1 means a rollback journal and 2 a write-ahead log.
        bytes[kWriteVersion] = 1;
        bytes[kReadVersion] = 1;
    }
}

}  // namespace eng
