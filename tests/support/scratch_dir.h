// A directory of its own for one test, removed with everything in it when the test ends.
//
//     ScratchDir dir("radpack-db");
//     save(dir.file("clients.hdb"));
//
// enter() makes it the current directory until the end, for code that works in the current
// directory (the program's desktop and help files).
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class ScratchDir {
  public:
    explicit ScratchDir(std::string_view prefix = "radpack") {
        std::string name =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
        path_ = std::filesystem::canonical(name);
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!home_.empty()) std::filesystem::current_path(home_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` in the directory, as a string for the interfaces that take one.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

    // Makes the directory current; the destructor goes back to the directory current now.
    void enter() {
        if (home_.empty()) home_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }

  private:
    std::filesystem::path path_;
    std::filesystem::path home_;
};
