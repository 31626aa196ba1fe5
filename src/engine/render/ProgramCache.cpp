/*
 * Turns pairs of shader sources into linked GL programs, going through a folder of saved program
 * binaries when there is one. program() derives a file name from the driver's strings and both
 * sources, tries load(), and otherwise compiles, links and hands the result to save(). A saved
 * file is the binary's format value followed by the binary itself. Trouble with loading or saving
 * is not reported; compile and link errors reach the caller.
 */
#include "engine/render/ProgramCache.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/render/Gl.h"

namespace eng {

namespace {

// Returns 0 with the driver's log in `error` on failure, after deleting the shader; otherwise the
// caller has to delete it. The log is cut at 1023 characters.
unsigned int compile(GLenum type, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned int link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs)
        return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader deleted while attached is only marked, and GL frees it together with the program.
    // Deleting here therefore covers both the success and the failure path.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// FNV-1a, 64 bits: the same name for the same text in every run and build.
void hashInto(std::uint64_t& h, std::string_view text) {
    for (const char c : text) {
        // Without the cast, bytes above 127 would be sign-extended on platforms with a signed char
        // and change the upper bits of the hash.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h ^= 0xff;  // ends each part, so "ab" + "c" and "a" + "bc" differ
    h *= 1099511628211ull;
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// The program in `file`, or 0 when there is none the driver takes.
unsigned int load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return 0;
    const std::vector<char> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    GLenum format = 0;
    // A file no longer than the format value holds no binary, so it counts as not there.
    if (data.size() <= sizeof format)
        return 0;
    std::copy_n(data.data(), sizeof format, reinterpret_cast<char*>(&format));
    const GLuint program = glCreateProgram();
    glProgramBinary(program, format, data.data() + sizeof format,
                    static_cast<GLsizei>(data.size() - sizeof format));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A refused binary may leave an error behind; it must not reach later checks.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void save(unsigned int program, const std::string& file) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    GLenum format = 0;
    std::vector<char> data(sizeof format + static_cast<std::size_t>(length));
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, data.data() + sizeof format);
    if (written <= 0)
        return;
    // The format is known only after the driver has handed out the binary, so the room left at the
    // front is filled last.
    std::copy_n(reinterpret_cast<const char*>(&format), sizeof format, data.data());
    std::error_code ec;
    const std::filesystem::path path(file);
    std::filesystem::create_directories(path.parent_path(), ec);
    // Written aside and moved into place, so a run that reads it never sees half a file.
    const std::filesystem::path part = path.string() + ".part";
    {
        // The inner scope closes the file before it is renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        // Writes the bytes the driver reported as written, which may be fewer than the length
        // asked for.
        out.write(data.data(), static_cast<std::streamsize>(sizeof format) + written);
        if (!out)
            return;
    }
    std::filesystem::rename(part, path, ec);
    if (ec)
        std::filesystem::remove(part, ec);
}

}  // namespace

std::string ProgramCache::fileFor(const char* vertex, const char* fragment) const {
    if (directory_.empty())
        return {};
    std::uint64_t h = 14695981039346656037ull;
    // The driver strings come from GL, so even asking for the file name needs a current context.
    for (const std::string& part :
         {glString(GL_VENDOR), glString(GL_RENDERER), glString(GL_VERSION), std::string(vertex),
          std::string(fragment)})
        hashInto(h, part);
    char name[32];
    // Sixteen hex digits and ".bin" make 20 characters, which fit the 32-byte buffer with their
    // terminator.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return (std::filesystem::path(directory_) / name).string();
}

unsigned int ProgramCache::program(const char* vertex, const char* fragment,
                                   std::string& error) const {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // An empty name stands for "no cache" and switches off both the load and the save below.
    const std::string file = formats > 0 ? fileFor(vertex, fragment) : std::string();
    if (!file.empty()) {
        if (const unsigned int kept = load(file))
            return kept;
    }
    const unsigned int made = link(vertex, fragment, error);
    // A file that load() refused ends up here too, and the new binary replaces it under the same
    // name.
    if (made && !file.empty())
        save(made, file);
    return made;
}

}  // namespace eng
