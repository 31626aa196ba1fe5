#include "engine/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

// Why a file of this kind is not read, empty for a regular file.
std::string notRegular(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

std::string tooLarge(std::size_t maxBytes) {
    std::string bound = std::to_string(maxBytes) + " bytes";
    if (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0)
        bound = std::to_string(maxBytes >> 20) + " MiB";
    else if (maxBytes >= 1024 && maxBytes % 1024 == 0)
        bound = std::to_string(maxBytes >> 10) + " KiB";
    return "it is larger than " + bound + ", the most such a file may hold";
}

}  // namespace

bool InputFile::read(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& why) {
    text.clear();
    // Looked at before it is opened: opening a device may already do something.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (why = notRegular(st.st_mode); !why.empty())
        return false;
    // Non-blocking, should a FIFO have taken the file's place since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        why = std::strerror(errno);
    else if (why = notRegular(st.st_mode); !why.empty())
        ok = false;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = tooLarge(maxBytes);
        ok = false;
    }
    if (ok) {
        text.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // A file that grows while it is read is held to the same bound.
            if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
                why = tooLarge(maxBytes);
                ok = false;
                break;
            }
            text.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok)
        text.clear();
    return ok;
}

}  // namespace eng
