// --log FILE: while an object of this class lives, every engine log line goes to the file
// as well as to standard error, in the same "I/tag: text" form, each line flushed as it
// is written so that a run that dies leaves its log behind. The default sink is back
// once it goes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace desktop {

class LogTee {
public:
    // Opens (truncates) path; false with the system's reason in r_error when it cannot.
    bool open(const std::string& path, std::string& r_error);
    ~LogTee();

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> file_;
};

}  // namespace desktop
