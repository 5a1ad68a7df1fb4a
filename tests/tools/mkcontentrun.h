/*
 * Runs the content tool through the shell and hands its exit status and both output streams back
 * to a test. A fixture derived from MkcontentRun passes the arguments as a vector; they are
 * quoted, joined into one command and redirected into two files of a temporary folder, which are
 * read back once the process has ended. Each run reuses those two files, so a result must be taken
 * from the returned ToolRun and not from the folder.
 */
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/files.h"

// mkcontent run as the build runs it: a separate process, its output kept.
struct ToolRun {
    // Stays -1 when the tool did not exit by itself, for example when a signal ended the shell.
    int status = -1;
    std::string out;
    std::string err;
};

class MkcontentRun : public ::testing::Test {
protected:
    // Inside single quotes the shell takes every character literally except the single quote. That
    // one is written by closing the quotes, adding an escaped quote and opening them again, so
    // it's becomes 'it'\''s'.
    static std::string Quote(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    static std::string ToolPath() {
        // The path starts from the folder of the test program, not the working directory. SDL
        // allocates the string, so it is copied before SDL_free.
        char* base = SDL_GetBasePath();
        const std::string path = std::string(base == nullptr ? "" : base) + "../tools/content/mkcontent";
        SDL_free(base);
        return path;
    }
    ToolRun Mkcontent(const std::vector<std::string>& arguments) {
        std::string command = Quote(ToolPath());
        for (const std::string& argument : arguments) command += " " + Quote(argument);
        const std::string out = scratch.File("stdout.txt");
        const std::string err = scratch.File("stderr.txt");
        command += " >" + Quote(out) + " 2>" + Quote(err);
        ToolRun run;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. Exit code 2 has to be unpacked
        // from it before a test can compare it.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = testkit::ReadWholeFile(out);
        run.err = testkit::ReadWholeFile(err);
        return run;
    }

    testkit::TempFolder scratch;
};
